/*
 * Builds one communications-log line from a UTC time, a source, a kind and the text. A radio or
 * GPS line whose logging flag is off yields no line at all, so callers must check the optional
 * before writing.
 */
#include "commlog/LogLine.h"

#include <cstdio>

#include "commlog/LogTypes.h"

std::string FormatLogTimeStamp(const SYSTEMTIME& utc) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d:%02d:%02d.%03d Z ", utc.wYear, utc.wMonth,
                  utc.wDay, utc.wHour, utc.wMinute, utc.wSecond, utc.wMilliseconds);
    return buf;
}

std::optional<std::string_view> LogSourceTag(int source, bool radioLogging, bool gpsLogging) {
    switch (source) {
    case lsRadio:
        return radioLogging ? std::optional<std::string_view>("RADIO") : std::nullopt;
    case lsGps:
        return gpsLogging ? std::optional<std::string_view>("GPS ") : std::nullopt;
    case lsSystem:
        return "SYS ";
    default:
        // Values outside the three sources, such as 1 or 3, land here and are written whatever the
        // two flags say.
        return "UNK ";
    }
}

std::string_view LogKindMarker(int kind) {
    switch (kind) {
    case lkSent:
        return " -> ";
    case lkReceived:
        return " <- ";
    case lkInfo:
        return " -- ";
    case lkAlert:
        return " ** ";
    default:
        return " ?? ";
    }
}

std::optional<std::string> FormatLogLine(const SYSTEMTIME& utc, int source, int kind,
                                         std::string_view text, bool radioLogging,
                                         bool gpsLogging) {
    // The source is settled first, so a suppressed radio or GPS line returns before any time stamp
    // is formatted.
    auto tag = LogSourceTag(source, radioLogging, gpsLogging);
    if (!tag)
        return std::nullopt;
    std::string line = FormatLogTimeStamp(utc);
    line += " Zorv ";
    line += LogKindMarker(kind);
    line += *tag;
    line += " | ";
    line += text;
    return line;
}
