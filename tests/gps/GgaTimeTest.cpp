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

SYSTEMTIME PcDate() {
    return MakeSystemTime(2025, 3, 2, 1, 2, 3, 4);
}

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

TEST_P(GgaTimeRead, ReadsTheTimeFieldIntoSixteenBitFields) {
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
        // The field is read up to its comma, whatever its fraction.
        GgaTimeCase{
            "NoFraction", "$GPGGA,123519,4807.038,N", {"12", "35", "19"}, "GPS: 12:35:19.000"},
        GgaTimeCase{"PointWithoutDigits",
                    "$GPGGA,123519.,4807.038,N",
                    {"12", "35", "19"},
                    "GPS: 12:35:19.000"},
        GgaTimeCase{
            "Tenths", "$GPGGA,123519.4,4807.038,N", {"12", "35", "19", "4"}, "GPS: 12:35:19.400"},
        GgaTimeCase{"Milliseconds",
                    "$GPGGA,123519.047,4807.038,N",
                    {"12", "35", "19", "047"},
                    "GPS: 12:35:19.047"},
        GgaTimeCase{
            "FieldAtTheEnd", "$GPGGA,000001.5", {"00", "00", "01", "5"}, "GPS: 00:00:01.500"},
        // Not hhmmss[.fff]: read at the fixed positions, as a broken field.
        GgaTimeCase{"FourDecimals",
                    "$GPGGA,123519.4725,4807.038,N",
                    {"12", "35", "19", "47"},
                    "GPS: 12:35:19.470"},
        GgaTimeCase{"FiveDigitTime",
                    "$GPGGA,12351.47,4807.038,N",
                    {"12", "35", "1.", "7,"},
                    "GPS: 12:35:55536.31072"},
        GgaTimeCase{"HourNotANumber",
                    "$GPGGA,ab1500.00,4807.038,N",
                    {"ab", "15", "00", "00"},
                    "GPS: 55536:15:00.000"},
        GgaTimeCase{"ShortSentence", "$GPGGA", {"", "", "", ""}, "GPS: 55536:55536:55536.31072"}),
    [](const auto& info) { return info.param.name; });

// The receiver's time of day goes on the date nearest the PC's UTC time.
struct NearestDateCase {
    const char* name;
    SYSTEMTIME pc;
    int hour, minute, second, ms;
    int year, month, day, dayOfWeek;
};

void PrintTo(const NearestDateCase& c, std::ostream* os) {
    *os << c.name;
}

class GgaNearestDate : public ::testing::TestWithParam<NearestDateCase> {};

TEST_P(GgaNearestDate, TimeOfDayLandsOnItsOwnDay) {
    const NearestDateCase& c = GetParam();
    SYSTEMTIME record = c.pc;
    record.wHour = std::uint16_t(c.hour);
    record.wMinute = std::uint16_t(c.minute);
    record.wSecond = std::uint16_t(c.second);
    record.wMilliseconds = std::uint16_t(c.ms);
    PlaceGgaTimeOnNearestDate(record, c.pc);
    EXPECT_EQ(record.wYear, c.year);
    EXPECT_EQ(record.wMonth, c.month);
    EXPECT_EQ(record.wDay, c.day);
    EXPECT_EQ(record.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(record.wHour, c.hour);
    EXPECT_EQ(record.wMilliseconds, c.ms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GgaNearestDate,
    ::testing::Values(
        // 2025-03-02 is a Sunday.
        NearestDateCase{"SameDay", MakeSystemTime(2025, 3, 2, 12, 0, 0, 0), 12, 0, 1, 0, 2025, 3, 2,
                        0},
        NearestDateCase{"SentBeforeMidnightHandledAfter", MakeSystemTime(2025, 3, 2, 0, 0, 0, 200),
                        23, 59, 59, 900, 2025, 3, 1, 6},
        NearestDateCase{"SentAfterMidnightPcStillBefore",
                        MakeSystemTime(2025, 3, 1, 23, 59, 59, 800), 0, 0, 0, 100, 2025, 3, 2, 0},
        NearestDateCase{"YearEndForward", MakeSystemTime(2024, 12, 31, 23, 59, 59, 0), 0, 0, 1, 0,
                        2025, 1, 1, 3},
        NearestDateCase{"YearEndBack", MakeSystemTime(2025, 1, 1, 0, 0, 1, 0), 23, 59, 58, 0, 2024,
                        12, 31, 2},
        NearestDateCase{"LeapDay", MakeSystemTime(2024, 3, 1, 0, 0, 0, 500), 23, 59, 59, 0, 2024, 2,
                        29, 4},
        NearestDateCase{"HalfADayAheadStays", MakeSystemTime(2025, 3, 2, 8, 0, 0, 0), 20, 0, 0, 0,
                        2025, 3, 2, 0},
        NearestDateCase{"MoreThanHalfADayAheadIsYesterday", MakeSystemTime(2025, 3, 2, 8, 0, 0, 0),
                        20, 0, 0, 1, 2025, 3, 1, 6}),
    [](const auto& info) { return info.param.name; });

TEST(GgaTime, NearestDateLeavesABrokenTimeAlone) {
    const SYSTEMTIME pc = MakeSystemTime(2025, 3, 2, 0, 0, 0, 200);
    SYSTEMTIME record = pc;
    record.wHour = 55536;
    PlaceGgaTimeOnNearestDate(record, pc);
    EXPECT_EQ(record.wDay, 2);
    EXPECT_EQ(record.wHour, 55536);
}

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
