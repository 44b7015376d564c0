#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "cat/IntParse.h"
#include "gps/GgaTime.h"
#include "support/FakeClock.h"

namespace {

// The console's integer rules, recording every text handed over.
struct RecordingParser {
    std::vector<std::string> texts;
    int operator()(const std::string& text) {
        texts.push_back(text);
        return StrToIntStrict(text).value_or(NotAnInteger);
    }
};

SYSTEMTIME PcDate() { return MakeSystemTime(2025, 3, 2, 1, 2, 3, 4); }

struct GgaTimeCase {
    const char* name;
    const char* sentence;
    std::vector<std::string> parsed; // the texts handed to the parser, in order
    const char* text;
};

void PrintTo(const GgaTimeCase& c, std::ostream* os) {
    *os << c.sentence;
}

class GgaTimeRead : public ::testing::TestWithParam<GgaTimeCase> {};

TEST_P(GgaTimeRead, ReadsFixedPositionsIntoSixteenBitFields) {
    const GgaTimeCase& c = GetParam();
    RecordingParser parser;
    SYSTEMTIME record = PcDate();
    ASSERT_TRUE(GgaHasTime(c.sentence));
    ReadGgaTime(c.sentence, record, std::ref(parser));
    EXPECT_EQ(parser.texts, c.parsed);
    EXPECT_EQ(FormatGpsTimeText(record), c.text);
    // The date is always the PC's.
    EXPECT_EQ(record.wYear, 2025);
    EXPECT_EQ(record.wMonth, 3);
    EXPECT_EQ(record.wDay, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GgaTimeRead,
    ::testing::Values(
        GgaTimeCase{"Hundredths",
                    "$GPGGA,123519.47,4807.038,N",
                    {"12", "35", "19", "47"},
                    "GPS: 12:35:19.470"},
        GgaTimeCase{"LastOfTheDay",
                    "$GPGGA,235959.99,,,,,0",
                    {"23", "59", "59", "99"},
                    "GPS: 23:59:59.990"},
        GgaTimeCase{"TimeButNoFix",
                    "$GPGGA,081500.00,,,,,0,00,99.99,,,,,,*6A",
                    {"08", "15", "00", "00"},
                    "GPS: 08:15:00.000"},
        // Without a fraction positions 15-16 belong to the latitude.
        GgaTimeCase{"NoFraction",
                    "$GPGGA,123519,4807.038,N",
                    {"12", "35", "19", "48"},
                    "GPS: 12:35:19.480"},
        // One decimal: positions 15-16 hold the decimal and the comma.
        GgaTimeCase{"OneDecimal",
                    "$GPGGA,123519.4,4807.038,N",
                    {"12", "35", "19", "4,"},
                    "GPS: 12:35:19.31072"},
        GgaTimeCase{"HourNotANumber",
                    "$GPGGA,ab1500.00,4807.038,N",
                    {"ab", "15", "00", "00"},
                    "GPS: 55536:15:00.000"},
        GgaTimeCase{"ShortSentence", "$GPGGA", {"", "", "", ""}, "GPS: 55536:55536:55536.31072"}),
    [](const auto& info) { return info.param.name; });

TEST(GgaTime, NoTimeWhenTimeAndLatitudeAreBothEmpty) {
    EXPECT_FALSE(GgaHasTime("$GPGGA,,,,,,0,00,99.99,,,,,,*48"));
    EXPECT_FALSE(GgaHasTime("$GPGGA,,,"));
    // Too short to hold ",," there: read as a time whose parts are not numbers.
    EXPECT_TRUE(GgaHasTime("$GPGGA,,"));
    EXPECT_TRUE(GgaHasTime("$GPGGA,123519,,,,,0"));
    EXPECT_TRUE(GgaHasTime("$GPGGA,"));
}

TEST(GgaTime, UnlockedTextCarriesTheWholeSentence) {
    EXPECT_EQ(FormatGpsUnlockedText("$GPGGA,,,,*48"), "GPS: 00:00:00.000 UNLOCKED.$GPGGA,,,,*48");
}

TEST(GgaTime, ClockLabelsHaveOneBlankAndEndInLineFeed) {
    SYSTEMTIME t = PcDate();
    t.wHour = 12;
    t.wMinute = 34;
    t.wSecond = 56;
    t.wMilliseconds = 789;
    EXPECT_EQ(FormatClockLabelText("UTC", t), "UTC: 12:34:56.789\n");
    EXPECT_EQ(FormatClockLabelText("LCL", t), "LCL: 12:34:56.789\n");
}

TEST(GgaTime, RadioClockCommands) {
    SYSTEMTIME t = PcDate();
    t.wHour = 8;
    t.wMinute = 15;
    t.wSecond = 0;
    EXPECT_EQ(RadioDateCommand(t), "DT020250302;");
    EXPECT_EQ(RadioTimeCommand(t), "DT1081500;");
}

struct MomentCase {
    int hour, minute, second;
    bool sets;
};

void PrintTo(const MomentCase& c, std::ostream* os) {
    *os << c.hour << ":" << c.minute << ":" << c.second;
}

class RadioClockMoment : public ::testing::TestWithParam<MomentCase> {};

TEST_P(RadioClockMoment, OnlyAtMinute15Second0OfARealHour) {
    SYSTEMTIME t = PcDate();
    t.wHour = std::uint16_t(GetParam().hour);
    t.wMinute = std::uint16_t(GetParam().minute);
    t.wSecond = std::uint16_t(GetParam().second);
    EXPECT_EQ(IsRadioClockMoment(t), GetParam().sets);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadioClockMoment,
                         ::testing::Values(MomentCase{8, 15, 0, true}, MomentCase{0, 15, 0, true},
                                           MomentCase{23, 15, 0, true}, MomentCase{8, 15, 1, false},
                                           MomentCase{8, 16, 0, false}, MomentCase{8, 14, 0, false},
                                           MomentCase{24, 15, 0, false},
                                           MomentCase{55536, 15, 0, false}));

} // namespace
