#include "gps/GgaTime.h"

#include <cstdio>

namespace {
// The characters at `position` (from 1) onwards, fewer or none when the text
// ends first: a short sentence reads as a short or empty time part.
std::string Copy(std::string_view text, std::size_t position, std::size_t count) {
    if (position - 1 >= text.size())
        return {};
    return std::string(text.substr(position - 1, count));
}
} // namespace

bool GgaHasTime(std::string_view sentence) {
    return Copy(sentence, 8, 2) != ",,";
}

void ReadGgaTime(std::string_view sentence, SYSTEMTIME& record, const GgaIntParser& parse) {
    record.wHour = static_cast<std::uint16_t>(parse(Copy(sentence, 8, 2)));
    record.wMinute = static_cast<std::uint16_t>(parse(Copy(sentence, 10, 2)));
    record.wSecond = static_cast<std::uint16_t>(parse(Copy(sentence, 12, 2)));
    record.wMilliseconds = static_cast<std::uint16_t>(10 * parse(Copy(sentence, 15, 2)));
}

std::string FormatGpsTimeText(const SYSTEMTIME& record) {
    char text[48];
    std::snprintf(text, sizeof text, "GPS: %02d:%02d:%02d.%03d", record.wHour, record.wMinute,
                  record.wSecond, record.wMilliseconds);
    return text;
}

std::string FormatGpsUnlockedText(std::string_view sentence) {
    std::string text = "GPS: 00:00:00.000 UNLOCKED.";
    text.append(sentence);
    return text;
}

std::string FormatClockLabelText(std::string_view prefix, const SYSTEMTIME& time) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*s: %02d:%02d:%02d.%03d\n", int(prefix.size()),
                  prefix.data(), time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}

bool IsRadioClockMoment(const SYSTEMTIME& gpsTime) {
    return gpsTime.wMinute == 15 && gpsTime.wSecond == 0 && gpsTime.wHour <= 23;
}

std::string RadioDateCommand(const SYSTEMTIME& record) {
    char text[32];
    std::snprintf(text, sizeof text, "DT0%04d%02d%02d;", record.wYear, record.wMonth, record.wDay);
    return text;
}

std::string RadioTimeCommand(const SYSTEMTIME& record) {
    char text[32];
    std::snprintf(text, sizeof text, "DT1%02d%02d%02d;", record.wHour, record.wMinute,
                  record.wSecond);
    return text;
}
