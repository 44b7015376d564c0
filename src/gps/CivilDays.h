#pragma once
// The civil calendar (proleptic Gregorian) counted in days since 1970-01-01,
// and back: the one calendar the GPS dates are reckoned with, at run time and,
// for the date the build hands over, at compile time. Exact for every year a
// clock record can hold, with no normalisation of the C library's.
#include <cstdint>

struct CivilDate {
    int year;
    unsigned month;
    unsigned day;
};

// A day past its month's end (31 February) runs on into the next month.
constexpr std::int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, doy - (153 * mp + 2) / 5 + 1};
}

// True for a day that exists in that month (the calendar round trip keeps it).
constexpr bool IsRealDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    const CivilDate back = CivilFromDays(DaysFromCivil(year, unsigned(month), unsigned(day)));
    return back.year == year && int(back.month) == month && int(back.day) == day;
}
