#include "cat/PollSchedule.h"

#include "cat/RadioModel.h"

const std::vector<CatCommandStep> PowerOnSequence = {
    {"PS1;", 1200},
    {"PS1;", 100},
    {"PS1;", 0},
};

const std::vector<CatCommandStep> StartupQuerySequence = {
    {"ID;", 25},
    {"AI1;", 25},
    {"RM0;", 0},
};

namespace {
// The FT-710 cycle, one entry per step; step 0 (the VFOs) is handled apart.
constexpr std::string_view CycleStepCommand[CycledPollStepCount] = {
    "", "RM3;", "RM4;", "RM5;", "RM6;", "RM7;", "RM8;", "TX;", "", "PS;", "",
};

std::vector<CatCommandStep> CycledTick(int& pollStep, int& vfoPollCounter) {
    const int step = pollStep;
    pollStep = step + 1;
    // The last step wraps the cycle; an out-of-range step (never written by
    // anything but this function) restarts it rather than counting on forever.
    if (step < 0 || step >= CycledPollStepCount - 1) {
        pollStep = 0;
        return {};
    }
    if (step == 0) {
        const int cycles = vfoPollCounter;
        vfoPollCounter = cycles + 1;
        if (cycles < CycledPollVfoEvery - 1)
            return {};
        vfoPollCounter = 0;
        // Two writes, 25 ms apart: the one wait a poll tick may block for.
        return {{"FA;", 25}, {"FB;", 0}};
    }
    if (CycleStepCommand[step].empty())
        return {};
    return {{CycleStepCommand[step], 0}};
}
} // namespace

std::vector<CatCommandStep> PollTickCommands(int interval, int radioModelId, int& pollStep,
                                             int& vfoPollCounter) {
    if (interval == PowerProbeInterval)
        return {{"PS;", 0}};
    if (radioModelId == CycledPollModelId)
        return CycledTick(pollStep, vfoPollCounter);
    std::vector<CatCommandStep> burst = {{"FA;FB;", 0}, {"RM3;RM4;RM5;RM6;RM7;", 0}};
    if (LookupRadioModel(radioModelId).PollsVdd)
        burst.push_back({"RM8;", 0});
    else if (radioModelId == 0)
        burst.push_back({"ID;", 0}); // not identified yet: keep asking
    burst.push_back({"TX;PS;", 0});
    return burst;
}
