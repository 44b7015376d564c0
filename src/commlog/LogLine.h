#pragma once
// One communications-log line: time stamp, product word, kind marker, source
// tag, separator and text, with nothing between them.
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/SystemTime.h"

// "%04d%02d%02d_%02d:%02d:%02d.%03d Z " of a UTC time: 24 characters.
std::string FormatLogTimeStamp(const SYSTEMTIME& utc);
// "RADIO", "GPS ", "SYS " or "UNK "; nothing for a radio or GPS line whose
// debug box is unticked (the line is then not written at all).
std::optional<std::string_view> LogSourceTag(int source, bool radioLogging, bool gpsLogging);
// " -> ", " <- ", " -- ", " ** ", or " ?? " for any other kind.
std::string_view LogKindMarker(int kind);
// The whole line, or nothing when the source's debug box is unticked.
std::optional<std::string> FormatLogLine(const SYSTEMTIME& utc, int source, int kind,
                                         std::string_view text, bool radioLogging,
                                         bool gpsLogging);
