#pragma once
// The 1024 GPS weeks that a receiver's dates are read in, reckoned from the
// date the program was built for. The build hands over that date as text
// (cmake/GpsBuildDate.cmake) and the day count is made here, so the calendar
// is worked out in one place; a date that cannot be one stops the compile.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gps/CivilDays.h"

// A receiver counts GPS weeks in ten bits, so its calendar repeats every 1024
// weeks. Once its firmware passes its own rollover it reports dates 1024
// weeks (some 2048) in the past, with the right weekday and time of day.
inline constexpr std::int64_t kGpsRolloverDays = 1024 * 7;

// Days since 1970-01-01 of a date written YYYY-MM-DD, exactly that: ten
// characters, a day that exists in its month. Nothing for any other text.
constexpr std::optional<std::int64_t> DayFromIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {};
    int part = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        parts[part] = parts[part] * 10 + (text[i] - '0');
    }
    if (!IsRealDate(parts[0], parts[1], parts[2]))
        return std::nullopt;
    return DaysFromCivil(parts[0], unsigned(parts[1]), unsigned(parts[2]));
}

#ifndef ZORV_GPS_BUILD_DATE
#error "ZORV_GPS_BUILD_DATE (\"YYYY-MM-DD\") comes from the build; see cmake/GpsBuildDate.cmake"
#endif

inline constexpr std::optional<std::int64_t> kGpsBuildDayRead = DayFromIsoDate(ZORV_GPS_BUILD_DATE);
static_assert(kGpsBuildDayRead.has_value(),
              "ZORV_GPS_BUILD_DATE " ZORV_GPS_BUILD_DATE " is not a real date YYYY-MM-DD");

// The release date, or the later date a reproducible build was made on (days
// since 1970-01-01).
inline constexpr std::int64_t kGpsBuildDay = kGpsBuildDayRead.value_or(0);
// No receiver reports a date before GPS time began; four-digit years keep the
// 1024 weeks far inside the clock record's 16-bit year.
static_assert(!kGpsBuildDayRead || (kGpsBuildDay >= *DayFromIsoDate("1980-01-06") &&
                                    kGpsBuildDay <= *DayFromIsoDate("9999-12-31")),
              "ZORV_GPS_BUILD_DATE " ZORV_GPS_BUILD_DATE
              " lies outside 1980-01-06 (the start of GPS time) to 9999-12-31");

// The first day (days since 1970-01-01) of the 1024 weeks the receiver's
// dates are moved into when they do not agree with the PC's: fixed when the
// program is built, never the PC's clock, which may be the very clock that
// needs the receiver's date. Four weeks before the build date, so that a
// receiver telling the right date in the weeks a release is prepared and
// tested is never taken for one past its rollover.
inline constexpr std::int64_t kGpsBaseDay = kGpsBuildDay - 28;
