#pragma once
// A clock for tests: fixed time that moves only when told to (or by Sleep),
// records every clock setting and every wait, never touches the real clock.
#include <vector>

#include "platform/system/SystemClock.h"

// A clock record from its parts (each stored in its 16-bit field as given).
SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0, int ms = 0);

class FakeClock : public ISystemClock {
public:
    FakeClock();
    SYSTEMTIME GetSystemTime() override { return utc; }
    SYSTEMTIME GetLocalTime() override { return local; }
    bool SetSystemTime(const SYSTEMTIME& t) override;
    void Sleep(unsigned milliseconds) override;
    std::uint64_t GetTickCount64() override { return ticks; }

    // Moves both clocks and the tick count forward.
    void Advance(unsigned milliseconds);

    SYSTEMTIME utc;                   // 2025-03-02 08:00:00.000 at construction
    SYSTEMTIME local;                 // utc + 1 hour at construction
    std::uint64_t ticks = 3600000;    // moved by Advance and Sleep only, never by a clock setting
    bool setResult = true;            // what SetSystemTime answers
    std::vector<SYSTEMTIME> setCalls; // every SetSystemTime call
    std::vector<unsigned> sleeps;     // every Sleep call, in ms
    bool realSleep = false;           // also wait for real (integration tests)
};

// Installs a FakeClock as the clock in force for one scope.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(FakeClock& clock) { SetSystemClock(&clock); }
    ~ScopedFakeClock() { SetSystemClock(nullptr); }
};
