#pragma once
// Dates counted in days since 1970-01-01, by the standard library's calendar,
// for tests that derive their dates from the build date and the GPS base date
// compiled in (a build may set any date, so no such test names a year of its
// own).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gps/GpsBuildDate.h"
#include "platform/system/SystemTime.h"

inline constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

inline std::chrono::year_month_day CivilDay(std::int64_t day) {
    return std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(day)));
}

// Sunday 0.
inline int WeekdayOf(std::int64_t day) {
    return int(std::chrono::weekday(std::chrono::sys_days(std::chrono::days(day))).c_encoding());
}

// That day at the given time, UTC, with its weekday (Sunday 0).
inline SYSTEMTIME DayTime(std::int64_t day, int hour, int minute, int second, int ms) {
    const std::chrono::year_month_day date = CivilDay(day);
    SYSTEMTIME t;
    t.wYear = std::uint16_t(int(date.year()));
    t.wMonth = std::uint16_t(unsigned(date.month()));
    t.wDay = std::uint16_t(unsigned(date.day()));
    t.wDayOfWeek = std::uint16_t(WeekdayOf(day));
    t.wHour = std::uint16_t(hour);
    t.wMinute = std::uint16_t(minute);
    t.wSecond = std::uint16_t(second);
    t.wMilliseconds = std::uint16_t(ms);
    return t;
}

// The moment `ms` after 1970-01-01 00:00 UTC (not before it).
inline SYSTEMTIME MomentTime(std::int64_t ms) {
    const std::int64_t inDay = ms % kDayMs;
    return DayTime(ms / kDayMs, int(inDay / 3600000), int(inDay / 60000 % 60),
                   int(inDay / 1000 % 60), int(inDay % 1000));
}

struct CivilParts {
    int year;
    unsigned month, day;
};
inline CivilParts PartsOf(std::int64_t day) {
    const std::chrono::year_month_day date = CivilDay(day);
    return {int(date.year()), unsigned(date.month()), unsigned(date.day())};
}

// The RMC date field ddmmyy.
inline std::string RmcDateField(std::int64_t day) {
    const CivilParts p = PartsOf(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02u%02u%02d", p.day, p.month, p.year % 100);
    return text;
}
// The radio's date command "DT0YYYYMMDD;".
inline std::string RadioDateOf(std::int64_t day) {
    const CivilParts p = PartsOf(day);
    char text[24];
    std::snprintf(text, sizeof text, "DT0%04d%02u%02u;", p.year, p.month, p.day);
    return text;
}
// YYYY-MM-DD.
inline std::string IsoDateOf(std::int64_t day) {
    const CivilParts p = PartsOf(day);
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", p.year, p.month, p.day);
    return text;
}

inline int YearOf(std::int64_t day) {
    return PartsOf(day).year;
}
