/*
 * Implements the clock interface against the machine. The real clock reads CLOCK_REALTIME and
 * breaks it down into a SYSTEMTIME, sets the time with clock_settime after turning a checked UTC
 * record into Unix milliseconds, and counts ticks on CLOCK_MONOTONIC. An atomic pointer holds an
 * installed test clock, and every Windows-style free call goes through SystemClock(), so
 * installing or clearing that pointer redirects them all at once. Date checks and day counts use
 * integer arithmetic, not the C library.
 */
#include "platform/system/SystemClock.h"

#include <QThread>
#include <atomic>
#include <ctime>

namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian); exact for
// every year the record allows, without the C library's normalisation.
long long DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so February's leap day falls at the end of the year. For
    // 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4*146097 + 135080
    // - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

SYSTEMTIME FromTm(const std::tm& tm, long nanoseconds) {
    SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(tm.tm_year + 1900);
    t.wMonth = static_cast<std::uint16_t>(tm.tm_mon + 1);
    t.wDayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    t.wDay = static_cast<std::uint16_t>(tm.tm_mday);
    t.wHour = static_cast<std::uint16_t>(tm.tm_hour);
    t.wMinute = static_cast<std::uint16_t>(tm.tm_min);
    t.wSecond = static_cast<std::uint16_t>(tm.tm_sec);
    t.wMilliseconds = static_cast<std::uint16_t>(nanoseconds / 1000000);
    return t;
}

class RealClock : public ISystemClock {
public:
    SYSTEMTIME GetSystemTime() override { return Now(gmtime_r); }
    SYSTEMTIME GetLocalTime() override { return Now(localtime_r); }

    bool SetSystemTime(const SYSTEMTIME& utc) override {
        const std::optional<std::int64_t> ms = SystemTimeToUnixMs(utc);
        if (!ms)
            return false;
        timespec when{};
        when.tv_sec = static_cast<time_t>(*ms / 1000);
        when.tv_nsec = static_cast<long>(*ms % 1000) * 1000000;
        // Division truncates toward zero, so -1500 ms gives -1 s and -500000000 ns. This step
        // turns that into -2 s and 500000000 ns, the form timespec needs.
        if (*ms < 0 && when.tv_nsec != 0) {
            when.tv_sec -= 1;
            when.tv_nsec += 1000000000;
        }
        // Needs CAP_SYS_TIME; without it the OS refuses and the clock stays as it was.
        return clock_settime(CLOCK_REALTIME, &when) == 0;
    }

    void Sleep(unsigned milliseconds) override { QThread::msleep(milliseconds); }

    std::uint64_t GetTickCount64() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Whole milliseconds; the part below a millisecond is dropped.
        return std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000;
    }

private:
    // The current time broken down by `breakDown` (UTC or the local zone).
    static SYSTEMTIME Now(std::tm* (*breakDown)(const time_t*, std::tm*)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm tm{};
        breakDown(&now.tv_sec, &tm);
        return FromTm(tm, now.tv_nsec);
    }
};

RealClock& Real() {
    static RealClock clock;
    return clock;
}

// Null while no test clock is installed. It is atomic so that a clock stored on one thread is the
// one loaded by calls on another.
std::atomic<ISystemClock*> installed{nullptr};

} // namespace

bool IsValidSystemTime(const SYSTEMTIME& t) {
    // The range the OS call this mimics accepts; the day of week is ignored.
    if (t.wYear < 1601 || t.wYear > 30827)
        return false;
    if (t.wMonth < 1 || t.wMonth > 12)
        return false;
    // This check comes after the month check because DaysInMonth indexes its table by month. 29
    // February passes only in a leap year.
    if (t.wDay < 1 || t.wDay > DaysInMonth(t.wYear, t.wMonth))
        return false;
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

std::optional<std::int64_t> SystemTimeToUnixMs(const SYSTEMTIME& utc) {
    // Checked field by field first: the C library would quietly turn 55536
    // hours into a date years ahead.
    if (!IsValidSystemTime(utc))
        return std::nullopt;
    const long long days = DaysFromCivil(utc.wYear, utc.wMonth, utc.wDay);
    // For 1970-01-02 01:00:00.250 this is 86400 + 3600 = 90000 s, which becomes 90000250 ms.
    const long long seconds = days * 86400 + utc.wHour * 3600 + utc.wMinute * 60 + utc.wSecond;
    return seconds * 1000 + utc.wMilliseconds;
}

ISystemClock& RealSystemClock() {
    return Real();
}

ISystemClock& SystemClock() {
    ISystemClock* clock = installed.load();
    return clock ? *clock : Real();
}

void SetSystemClock(ISystemClock* clock) {
    installed.store(clock);
}

void GetSystemTime(SYSTEMTIME* utc) {
    *utc = SystemClock().GetSystemTime();
}
void GetLocalTime(SYSTEMTIME* local) {
    *local = SystemClock().GetLocalTime();
}
bool SetSystemTime(const SYSTEMTIME* utc) {
    // `utc` must point to a record; the clock in force decides whether the time is set.
    return SystemClock().SetSystemTime(*utc);
}
void Sleep(unsigned milliseconds) {
    SystemClock().Sleep(milliseconds);
}
std::uint64_t GetTickCount64() {
    return SystemClock().GetTickCount64();
}
