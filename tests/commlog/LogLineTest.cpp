/*
 * Checks how one log line is built from a time stamp, a source, a kind and the text, and when no
 * line is built at all. FormatLogLine returns an empty optional for a line that its debug flags
 * hide, and FormatLogTimeStamp is checked on its own for its fixed width.
 */
#include <gtest/gtest.h>

#include "commlog/LogLine.h"
#include "commlog/LogTypes.h"
#include "support/FakeClock.h"

namespace {

// A fixed moment, so every expected line can begin with the same "20231207_14:03:05.123 Z " stamp.
SYSTEMTIME Stamp() { return MakeSystemTime(2023, 12, 7, 14, 3, 5, 123); }

struct LineCase {
    int source;
    int kind;
    const char* expected; // after the time stamp
};

class LogLineFormat : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLineFormat, JoinsStampWordMarkerTagAndText) {
    const auto& c = GetParam();
    // Both debug flags are true, so no case is filtered out and has_value() tests only the
    // formatting.
    auto line = FormatLogLine(Stamp(), c.source, c.kind, "text", true, true);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, std::string("20231207_14:03:05.123 Z ") + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SourcesAndKinds, LogLineFormat,
    ::testing::Values(LineCase{lsSystem, lkInfo, " Zorv  -- SYS  | text"},
                      LineCase{lsRadio, lkSent, " Zorv  -> RADIO | text"},
                      LineCase{lsGps, lkReceived, " Zorv  <- GPS  | text"},
                      LineCase{lsSystem, lkAlert, " Zorv  ** SYS  | text"},
                      LineCase{1, lkInfo, " Zorv  -- UNK  | text"},
                      LineCase{3, lkInfo, " Zorv  -- UNK  | text"},
                      LineCase{-1, lkInfo, " Zorv  -- UNK  | text"},
                      LineCase{lsSystem, 4, " Zorv  ?? SYS  | text"},
                      LineCase{lsSystem, -1, " Zorv  ?? SYS  | text"}));

// Only the flag of the line's own source counts: a radio line with just the GPS flag set is
// dropped, and the reverse holds too. System lines and unknown sources such as 7 are kept even
// with both flags off.
TEST(LogLineFilter, RadioAndGpsLinesNeedTheirDebugBox) {
    EXPECT_FALSE(FormatLogLine(Stamp(), lsRadio, lkSent, "FA;", false, true));
    EXPECT_FALSE(FormatLogLine(Stamp(), lsGps, lkReceived, "$GPGGA", true, false));
    EXPECT_TRUE(FormatLogLine(Stamp(), lsSystem, lkInfo, "x", false, false));
    EXPECT_TRUE(FormatLogLine(Stamp(), 7, lkInfo, "x", false, false));
}

// 24 = "20231207_14:03:05.123" (21 characters) plus " Z ".
TEST(LogLineFormat, StampIsTwentyFourCharacters) {
    EXPECT_EQ(FormatLogTimeStamp(Stamp()).size(), 24u);
}

} // namespace
