#pragma once
// The PC clock and blocking waits behind one interface, so tests inject a fake
// and nothing but the real console ever touches the machine's clock.
#include <cstdint>
#include <optional>

#include "platform/system/SystemTime.h"

class ISystemClock {
public:
    virtual ~ISystemClock() = default;
    virtual SYSTEMTIME GetSystemTime() = 0; // UTC
    virtual SYSTEMTIME GetLocalTime() = 0;
    // Sets the clock from a UTC record. Refuses (returns false, clock untouched)
    // any field out of range and any refusal of the OS (no CAP_SYS_TIME).
    virtual bool SetSystemTime(const SYSTEMTIME& utc) = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    // Milliseconds on a clock that only ever runs forward at its own pace:
    // setting the PC clock does not move it. For "how long ago", never a date.
    virtual std::uint64_t GetTickCount64() = 0;
};

// The clock in force: the real one unless a test installed another.
ISystemClock& SystemClock();
// Installs `clock` (not owned) as the clock in force; nullptr restores the real one.
void SetSystemClock(ISystemClock* clock);

// The real clock of this machine.
ISystemClock& RealSystemClock();

// True when every field of `t` is in range for setting the clock: year
// 1601-30827, month 1-12, a day that exists in that month, hour < 24,
// minute < 60, second < 60, ms < 1000. The day of week is not checked.
bool IsValidSystemTime(const SYSTEMTIME& t);
// Milliseconds since 1970-01-01 00:00 UTC of a record that IsValidSystemTime
// accepts (negative before 1970); nothing for one it refuses.
std::optional<std::int64_t> SystemTimeToUnixMs(const SYSTEMTIME& utc);

// Windows-style calls on the clock in force.
void GetSystemTime(SYSTEMTIME* utc);
void GetLocalTime(SYSTEMTIME* local);
bool SetSystemTime(const SYSTEMTIME* utc);
void Sleep(unsigned milliseconds);
std::uint64_t GetTickCount64();
