#pragma once
// The CAT commands the console sends on its own, as timed sequences: what
// switching the radio on sends, what a "PS1;" reply sends, and what each tick
// of the poll timer sends.
#include <span>
#include <string_view>
#include <vector>

// One command, then a blocking wait before the next (0: none).
struct CatCommandStep {
    std::string_view Command;
    unsigned WaitAfterMs = 0;
};

// Switching the radio on: three "PS1;", because a sleeping rig may miss the
// first while its CAT interface wakes up.
extern const std::vector<CatCommandStep> PowerOnSequence;
// Identification, auto-information on, and the S-meter reading.
extern const std::vector<CatCommandStep> StartupQuerySequence;

// While the poll interval is this value the radio is not yet identified and a
// tick only asks whether it is on.
inline constexpr int PowerProbeInterval = 1000;
// The model the burst would overrun: the FT-710 gets one command per tick.
inline constexpr int CycledPollModelId = 800;
inline constexpr int CycledPollStepCount = 11;
// FT-710: the VFOs are asked on every this-many-th cycle.
inline constexpr int CycledPollVfoEvery = 11;

// What one tick of the poll timer sends. `pollStep` and `vfoPollCounter` are
// the FT-710 cycle's counters, advanced only when the tick runs that cycle.
std::vector<CatCommandStep> PollTickCommands(int interval, int radioModelId, int& pollStep,
                                             int& vfoPollCounter);
