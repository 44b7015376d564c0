#pragma once
// The clock record the console works with: every field is 16-bit unsigned, so a
// value that does not fit (a failed parse stored as -10000) wraps the way the
// operator would see it on the wire and in the labels.
#include <cstdint>

struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};
