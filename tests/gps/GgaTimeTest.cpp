#include <chrono>
#include <gtest/gtest.h>
#include <ostream>

#include <optional>
#include <string>
#include <vector>

#include "cat/IntParse.h"
#include "gps/GgaTime.h"
#include "support/FakeClock.h"
#include "support/GpsDays.h"
#include "support/NmeaText.h"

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

// A 13-field RMC sentence with its checksum.
std::string Rmc(const std::string& time, const std::string& status, const std::string& date) {
    return NmeaWithChecksum("GPRMC," + time + "," + status + ",4807.038,N,01131.000,E,0.0,," +
                            date + ",,,A");
}

// One digit of the date changed on the line after the checksum was made.
std::string Damaged(std::string sentence) {
    sentence.replace(sentence.find("020325"), 6, "020324");
    return sentence;
}

// Days since 1970-01-01, by the standard library's calendar.
constexpr std::int64_t Day(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    return sys_days(std::chrono::year(year) / month / day).time_since_epoch().count();
}

// The 2019 week-number rollover (7 April): the 2024 and 2025 dates of the
// rows below lie in the 1024 weeks from it, so they read as sent.
constexpr std::int64_t kBase2019 = Day(2019, 4, 7);
// A base date of 14 December 2026; its 1024 weeks run to 29 July 2046.
constexpr std::int64_t kBase2026 = Day(2026, 12, 14);

// One RMC sentence handled `ageMs` before the GGA.
struct RmcSeen {
    std::string sentence;
    std::uint64_t ageMs;
};

// The date a GGA time of day goes on, as the radio's date command shows it:
// the receiver's own date from a fresh, valid RMC whatever the PC's clock
// says, the date nearest the PC's clock otherwise. A receiver's date more
// than a day from the PC's is first moved into the 1024 weeks from the base.
struct ReceiverDateCase {
    const char* name;
    SYSTEMTIME pc;
    std::vector<RmcSeen> rmcs; // in the order handled; none: GGA alone
    const char* ggaTime;
    const char* dateCommand;
    int dayOfWeek;                    // Sunday 0
    std::int64_t baseDay = kBase2019; // the first day of the receiver's 1024 weeks
};

void PrintTo(const ReceiverDateCase& c, std::ostream* os) {
    *os << c.name;
}

class GgaReceiverDate : public ::testing::TestWithParam<ReceiverDateCase> {};

TEST_P(GgaReceiverDate, GgaTimeGoesOnTheDateNearestTheAnchor) {
    const ReceiverDateCase& c = GetParam();
    const std::uint64_t ggaTick = 7200000;
    RmcDateAnchor anchor(c.baseDay);
    for (const RmcSeen& rmc : c.rmcs)
        anchor.Note(rmc.sentence, ggaTick - rmc.ageMs);
    SYSTEMTIME record = c.pc;
    RecordingParser parser;
    ReadGgaTime(NmeaWithChecksum(GgaBody(c.ggaTime)), record, std::ref(parser));
    const SYSTEMTIME timeOfDay = record;
    PlaceGgaTimeOnDate(record, c.pc, anchor, ggaTick);
    EXPECT_EQ(RadioDateCommand(record), c.dateCommand);
    EXPECT_EQ(record.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(FormatGpsTimeText(record), FormatGpsTimeText(timeOfDay));
}

// The fix of 08:15:00 on Sunday 2 March 2025.
const SYSTEMTIME kPcWeekBehind = MakeSystemTime(2025, 2, 23, 8, 14, 59, 700);
const SYSTEMTIME kPc13HoursAhead = MakeSystemTime(2025, 3, 2, 21, 15, 0, 300);
const SYSTEMTIME kPcFlatBattery = MakeSystemTime(2000, 1, 1, 0, 0, 42, 0);
// The fix of 08:15:00 on Thursday 2 March 2028, read against a 2026 base.
const SYSTEMTIME kPcRight2028 = MakeSystemTime(2028, 3, 2, 8, 14, 59, 700);
const SYSTEMTIME kPcWeekBehind2028 = MakeSystemTime(2028, 2, 24, 8, 14, 59, 700);

INSTANTIATE_TEST_SUITE_P(
    Cases, GgaReceiverDate,
    ::testing::Values(
        // Without an RMC the date stays the one nearest the PC's clock.
        ReceiverDateCase{"GgaAlonePcWeekBehind", kPcWeekBehind, {}, "081500.00", "DT020250223;", 0},
        ReceiverDateCase{
            "GgaAlonePc13HoursAhead", kPc13HoursAhead, {}, "081500.00", "DT020250303;", 1},
        // RMC first: the GGA of the same fix follows at once.
        ReceiverDateCase{"RmcThenGgaPcWeekBehind",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", "020325"), 20}},
                         "081500.00",
                         "DT020250302;",
                         0},
        ReceiverDateCase{"RmcThenGgaPc13HoursAhead",
                         kPc13HoursAhead,
                         {{Rmc("081500.00", "A", "020325"), 20}},
                         "081500.00",
                         "DT020250302;",
                         0},
        // GGA first: the GGA meets the RMC of the fix before, a second old.
        ReceiverDateCase{"GgaThenRmcPcWeekBehind",
                         kPcWeekBehind,
                         {{Rmc("081459.00", "A", "020325"), 1000}},
                         "081500.00",
                         "DT020250302;",
                         0},
        ReceiverDateCase{"GgaThenRmcPc13HoursAhead",
                         kPc13HoursAhead,
                         {{Rmc("081459.00", "A", "020325"), 1000}},
                         "081500.00",
                         "DT020250302;",
                         0},
        ReceiverDateCase{"PcYearsBehind",
                         kPcFlatBattery,
                         {{Rmc("081500.00", "A", "020325"), 0}},
                         "081500.00",
                         "DT020250302;",
                         0},
        // Midnight between the RMC and the GGA, either way round.
        ReceiverDateCase{"RmcBeforeMidnightGgaAfter",
                         kPc13HoursAhead,
                         {{Rmc("235959.50", "A", "010325"), 1000}},
                         "000000.50",
                         "DT020250302;",
                         0},
        ReceiverDateCase{"RmcAfterMidnightGgaBefore",
                         kPcWeekBehind,
                         {{Rmc("000000.00", "A", "020325"), 100}},
                         "235959.90",
                         "DT020250301;",
                         6},
        ReceiverDateCase{"IntoTheNewYear",
                         kPcFlatBattery,
                         {{Rmc("235959.00", "A", "311224"), 1000}},
                         "000000.00",
                         "DT020250101;",
                         3},
        ReceiverDateCase{"IntoALeapDay",
                         kPcWeekBehind,
                         {{Rmc("235959.00", "A", "280224"), 1000}},
                         "000000.00",
                         "DT020240229;",
                         4},
        ReceiverDateCase{"OnALeapDay",
                         kPcWeekBehind,
                         {{Rmc("081500", "A", "290224"), 0}},
                         "081500.00",
                         "DT020240229;",
                         4},
        // Fresh up to the window's end, stale after it.
        ReceiverDateCase{"RmcAtTheWindowsEnd",
                         kPcWeekBehind,
                         {{Rmc("081455.00", "A", "020325"), kRmcDateFreshMs}},
                         "081500.00",
                         "DT020250302;",
                         0},
        ReceiverDateCase{"StaleRmc",
                         kPcWeekBehind,
                         {{Rmc("081455.00", "A", "020325"), kRmcDateFreshMs + 1}},
                         "081500.00",
                         "DT020250223;",
                         0},
        // Not an anchor: no valid fix, no real date, no real time, damaged.
        ReceiverDateCase{"VoidRmc",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "V", "020325"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"LowerCaseStatus",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "a", "020325"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"ThirtyFirstOfFebruary",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", "310225"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"LeapDayOfACommonYear",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", "290223"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"AllZeroDate",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", "000000"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"Month13",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", "021325"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"EmptyDate",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", ""), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"DateWithFourDigitYear",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", "02032025"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{"Hour24",
                         kPcWeekBehind,
                         {{Rmc("241500.00", "A", "020325"), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        ReceiverDateCase{
            "NoTime", kPcWeekBehind, {{Rmc("", "A", "020325"), 0}}, "081500.00", "DT020250223;", 0},
        ReceiverDateCase{"WrongChecksum",
                         kPcWeekBehind,
                         {{Damaged(Rmc("081500.00", "A", "020325")), 0}},
                         "081500.00",
                         "DT020250223;",
                         0},
        // Receivers that leave the checksum out, or send the older 12-field
        // form without the mode indicator, still date their fixes.
        ReceiverDateCase{"NoChecksum",
                         kPcWeekBehind,
                         {{"$GPRMC,081500.00,A,4807.038,N,01131.000,E,0.0,,020325,,,A", 0}},
                         "081500.00",
                         "DT020250302;",
                         0},
        ReceiverDateCase{
            "TwelveFieldForm",
            kPcWeekBehind,
            {{NmeaWithChecksum("GPRMC,081500,A,4807.038,N,01131.000,E,0.0,,020325,,"), 0}},
            "081500.00",
            "DT020250302;",
            0},
        ReceiverDateCase{
            "DateInTheLastField",
            kPcWeekBehind,
            {{NmeaWithChecksum("GPRMC,081500,A,4807.038,N,01131.000,E,0.0,,020325"), 0}},
            "081500.00",
            "DT020250302;",
            0},
        // A later RMC that vouches for nothing leaves the fresh anchor; a
        // later valid one replaces it.
        ReceiverDateCase{
            "VoidAfterValid",
            kPcWeekBehind,
            {{Rmc("081459.00", "A", "020325"), 1000}, {Rmc("081500.00", "V", "230225"), 10}},
            "081500.00",
            "DT020250302;",
            0},
        ReceiverDateCase{
            "VoidAfterStale",
            kPcWeekBehind,
            {{Rmc("081454.00", "A", "020325"), 6000}, {Rmc("081500.00", "V", "020325"), 10}},
            "081500.00",
            "DT020250223;",
            0},
        ReceiverDateCase{
            "NewestValidWins",
            kPcWeekBehind,
            {{Rmc("081459.00", "A", "010325"), 1000}, {Rmc("081500.00", "A", "020325"), 10}},
            "081500.00",
            "DT020250302;",
            0},
        // A receiver past its week-number rollover: 17 July 2008 is 1024
        // weeks before 2 March 2028, 1 December 1988 2048 weeks; both are
        // Thursdays, as the fix's day is.
        ReceiverDateCase{"OneRolloverPcRight",
                         kPcRight2028,
                         {{Rmc("081500.00", "A", "170708"), 20}},
                         "081500.00",
                         "DT020280302;",
                         4,
                         kBase2026},
        ReceiverDateCase{"OneRolloverPcWeekBehind",
                         kPcWeekBehind2028,
                         {{Rmc("081500.00", "A", "170708"), 20}},
                         "081500.00",
                         "DT020280302;",
                         4,
                         kBase2026},
        ReceiverDateCase{"TwoRolloversPcRight",
                         kPcRight2028,
                         {{Rmc("081459.00", "A", "011288"), 1000}},
                         "081500.00",
                         "DT020280302;",
                         4,
                         kBase2026},
        ReceiverDateCase{"TwoRolloversPcWeekBehind",
                         kPcWeekBehind2028,
                         {{Rmc("081459.00", "A", "011288"), 1000}},
                         "081500.00",
                         "DT020280302;",
                         4,
                         kBase2026},
        // Midnight between the sentences of a receiver a rollover back.
        ReceiverDateCase{"OneRolloverIntoTheNextDay",
                         kPcWeekBehind2028,
                         {{Rmc("235959.50", "A", "160708"), 1000}},
                         "000000.50",
                         "DT020280302;",
                         4,
                         kBase2026},
        // Two-digit years in the GPS era: 80 is 1980, 99 is 1999, 00 is 2000,
        // each then moved into the 1024 weeks from December 2026 (2080, 2099
        // or 1900 would land elsewhere), the PC's clock being years away.
        ReceiverDateCase{"Year80",
                         kPcFlatBattery,
                         {{Rmc("081500.00", "A", "060180"), 0}},
                         "081500.00",
                         "DT020381121;",
                         0,
                         kBase2026},
        ReceiverDateCase{"Year99",
                         kPcRight2028,
                         {{Rmc("081500.00", "A", "311299"), 0}},
                         "081500.00",
                         "DT020390401;",
                         5,
                         kBase2026},
        ReceiverDateCase{"Year00",
                         kPcRight2028,
                         {{Rmc("081500.00", "A", "010100"), 0}},
                         "081500.00",
                         "DT020390402;",
                         6,
                         kBase2026},
        // The edges of the 1024 weeks, with the PC's clock years away: the
        // base date and the window's last day stay; the day before the base
        // is the window's last day, the day after the window the base date.
        ReceiverDateCase{"BaseDate",
                         kPcFlatBattery,
                         {{Rmc("081500.00", "A", "141226"), 0}},
                         "081500.00",
                         "DT020261214;",
                         1,
                         kBase2026},
        ReceiverDateCase{"DayBeforeTheBase",
                         kPcFlatBattery,
                         {{Rmc("081500.00", "A", "131226"), 0}},
                         "081500.00",
                         "DT020460729;",
                         0,
                         kBase2026},
        ReceiverDateCase{"LastDayOfTheWindow",
                         kPcFlatBattery,
                         {{Rmc("081500.00", "A", "290746"), 0}},
                         "081500.00",
                         "DT020460729;",
                         0,
                         kBase2026},
        ReceiverDateCase{"DayAfterTheWindow",
                         kPcFlatBattery,
                         {{Rmc("081500.00", "A", "300746"), 0}},
                         "081500.00",
                         "DT020261214;",
                         1,
                         kBase2026},
        // The anchor's base, not the compiled one, decides: the same RMC of
        // 2025 read against the 2026 base is a date of 2044 for a PC a week
        // off, and stays 2025 for a PC that agrees with it.
        ReceiverDateCase{"Rmc2025AgainstThe2026Base",
                         kPcWeekBehind,
                         {{Rmc("081500.00", "A", "020325"), 20}},
                         "081500.00",
                         "DT020441016;",
                         0,
                         kBase2026},
        ReceiverDateCase{"Rmc2025AgainstThe2026BasePcRight",
                         MakeSystemTime(2025, 3, 2, 8, 14, 59, 700),
                         {{Rmc("081500.00", "A", "020325"), 20}},
                         "081500.00",
                         "DT020250302;",
                         0,
                         kBase2026}),
    [](const auto& info) { return info.param.name; });

// The compiled window, from four weeks before the build date; every day below
// is counted from the build date, so the rows hold for whatever date a build
// sets. A right receiver is never moved in the weeks up to the build date,
// nor at midnight into its day, whatever the PC's clock says. Before the
// window a receiver's date stands only while the PC's date is at most a day
// from it; a receiver past its rollover gets its true date.
struct PcReading {
    std::int64_t day; // from the build date
    int hour, minute, second, ms;
};

struct BuildWindowCase {
    const char* name;
    std::int64_t sentDay; // the RMC's date, from the build date
    const char* rmcTime;  // handled a second before the GGA
    const char* ggaTime;
    PcReading pc;
    std::int64_t day; // the date the GGA time goes on, from the build date
};

void PrintTo(const BuildWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class GgaBuildWindow : public ::testing::TestWithParam<BuildWindowCase> {};

TEST_P(GgaBuildWindow, GgaTimeGoesOnTheReceiversTrueDate) {
    const BuildWindowCase& c = GetParam();
    const std::int64_t sentDay = kGpsBuildDay + c.sentDay;
    const std::int64_t day = kGpsBuildDay + c.day;
    // Two digits of year name 1980-2079 only.
    if (YearOf(sentDay) < 1980 || YearOf(sentDay) > 2079)
        GTEST_SKIP() << "the receiver's date " << IsoDateOf(sentDay)
                     << " has no two-digit year with this build's date";
    const std::uint64_t ggaTick = 7200000;
    RmcDateAnchor anchor(kGpsBaseDay);
    anchor.Note(Rmc(c.rmcTime, "A", RmcDateField(sentDay)), ggaTick - 1000);
    const SYSTEMTIME pc =
        DayTime(kGpsBuildDay + c.pc.day, c.pc.hour, c.pc.minute, c.pc.second, c.pc.ms);
    SYSTEMTIME record = pc;
    RecordingParser parser;
    ReadGgaTime(NmeaWithChecksum(GgaBody(c.ggaTime)), record, std::ref(parser));
    PlaceGgaTimeOnDate(record, pc, anchor, ggaTick);
    EXPECT_EQ(RadioDateCommand(record), RadioDateOf(day));
    EXPECT_EQ(record.wDayOfWeek, WeekdayOf(day));
}

constexpr std::int64_t kBase = -28; // the window's first day, from the build date
constexpr std::int64_t kLast = kBase + kGpsRolloverDays - 1;
constexpr std::int64_t kLater = 100; // a fix a while after the build date

INSTANTIATE_TEST_SUITE_P(
    Cases, GgaBuildWindow,
    ::testing::Values(
        BuildWindowCase{
            "DayBeforeTheBuildDatePcRight", -1, "081459.00", "081500.00", {-1, 8, 14, 59, 700}, -1},
        BuildWindowCase{"DayBeforeTheBuildDatePcWeekBehind",
                        -1,
                        "081459.00",
                        "081500.00",
                        {-8, 8, 14, 59, 700},
                        -1},
        // The GGA just after midnight meets the RMC of the last second before it.
        BuildWindowCase{
            "MidnightIntoTheBuildDatePcRight", -1, "235959.50", "000000.50", {0, 0, 0, 0, 700}, 0},
        BuildWindowCase{"MidnightIntoTheBuildDatePcWeekBehind",
                        -1,
                        "235959.50",
                        "000000.50",
                        {-7, 0, 0, 0, 700},
                        0},
        BuildWindowCase{"DayBeforeTheWindowPcRight",
                        kBase - 1,
                        "081459.00",
                        "081500.00",
                        {kBase - 1, 8, 14, 59, 700},
                        kBase - 1},
        BuildWindowCase{"DayBeforeTheWindowPcADayBehind",
                        kBase - 1,
                        "081459.00",
                        "081500.00",
                        {kBase - 2, 8, 14, 59, 700},
                        kBase - 1},
        BuildWindowCase{"DayBeforeTheWindowPcADayAhead",
                        kBase - 1,
                        "081459.00",
                        "081500.00",
                        {kBase, 8, 14, 59, 700},
                        kBase - 1},
        BuildWindowCase{"DayBeforeTheWindowPcTwoDaysBehind",
                        kBase - 1,
                        "081459.00",
                        "081500.00",
                        {kBase - 3, 8, 14, 59, 700},
                        kLast},
        BuildWindowCase{"DayBeforeTheWindowPcTwoDaysAhead",
                        kBase - 1,
                        "081459.00",
                        "081500.00",
                        {kBase + 1, 8, 14, 59, 700},
                        kLast},
        BuildWindowCase{"DayBeforeTheWindowPcWeekBehind",
                        kBase - 1,
                        "081459.00",
                        "081500.00",
                        {kBase - 8, 8, 14, 59, 700},
                        kLast},
        BuildWindowCase{"FirstDayOfTheWindowPcWeekBehind",
                        kBase,
                        "081459.00",
                        "081500.00",
                        {kBase - 7, 8, 14, 59, 700},
                        kBase},
        BuildWindowCase{"LastDayOfTheWindowPcWeekBehind",
                        kLast,
                        "081459.00",
                        "081500.00",
                        {kLast - 7, 8, 14, 59, 700},
                        kLast},
        BuildWindowCase{"OneRolloverPcRight",
                        kLater - kGpsRolloverDays,
                        "081459.00",
                        "081500.00",
                        {kLater, 8, 14, 59, 700},
                        kLater},
        BuildWindowCase{"OneRolloverPcWeekBehind",
                        kLater - kGpsRolloverDays,
                        "081459.00",
                        "081500.00",
                        {kLater - 7, 8, 14, 59, 700},
                        kLater},
        BuildWindowCase{"TwoRolloversPcRight",
                        kLater - 2 * kGpsRolloverDays,
                        "081459.00",
                        "081500.00",
                        {kLater, 8, 14, 59, 700},
                        kLater},
        BuildWindowCase{"TwoRolloversPcWeekBehind",
                        kLater - 2 * kGpsRolloverDays,
                        "081459.00",
                        "081500.00",
                        {kLater - 7, 8, 14, 59, 700},
                        kLater}),
    [](const auto& info) { return info.param.name; });

struct RmcDateTimeCase {
    const char* name;
    std::string sentence;
    SYSTEMTIME expected; // year 0: no date and time
};

void PrintTo(const RmcDateTimeCase& c, std::ostream* os) {
    *os << c.sentence;
}

class RmcDateTime : public ::testing::TestWithParam<RmcDateTimeCase> {};

TEST_P(RmcDateTime, ReadsDateAndTimeOfAValidFix) {
    const RmcDateTimeCase& c = GetParam();
    const std::optional<SYSTEMTIME> read = ReadRmcDateTime(c.sentence);
    if (c.expected.wYear == 0) {
        EXPECT_FALSE(read.has_value());
        return;
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(RadioDateCommand(*read), RadioDateCommand(c.expected));
    EXPECT_EQ(FormatGpsTimeText(*read), FormatGpsTimeText(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RmcDateTime,
    ::testing::Values(
        // Two-digit years in the GPS era, which began in 1980; the rollover is
        // not undone here.
        RmcDateTimeCase{"Hundredths", Rmc("123519.47", "A", "230394"),
                        MakeSystemTime(1994, 3, 23, 12, 35, 19, 470)},
        RmcDateTimeCase{"Milliseconds", Rmc("123519.047", "A", "010100"),
                        MakeSystemTime(2000, 1, 1, 12, 35, 19, 47)},
        RmcDateTimeCase{"Tenths", Rmc("000000.5", "A", "311299"),
                        MakeSystemTime(1999, 12, 31, 0, 0, 0, 500)},
        RmcDateTimeCase{"Year80", Rmc("000000", "A", "060180"),
                        MakeSystemTime(1980, 1, 6, 0, 0, 0, 0)},
        RmcDateTimeCase{"Year79", Rmc("000000", "A", "311279"),
                        MakeSystemTime(2079, 12, 31, 0, 0, 0, 0)},
        RmcDateTimeCase{"NoFraction", Rmc("235959", "A", "290200"),
                        MakeSystemTime(2000, 2, 29, 23, 59, 59, 0)},
        RmcDateTimeCase{"Minute60", Rmc("126000", "A", "010325"), {}},
        RmcDateTimeCase{"Second60", Rmc("123560", "A", "010325"), {}},
        RmcDateTimeCase{"FourDecimals", Rmc("123519.4725", "A", "010325"), {}},
        RmcDateTimeCase{"SignInDate", Rmc("123519", "A", "+10325"), {}},
        RmcDateTimeCase{"BlankInDate", Rmc("123519", "A", "01032 "), {}},
        RmcDateTimeCase{"ThirtyFirstOfApril", Rmc("123519", "A", "310425"), {}},
        RmcDateTimeCase{"Day0", Rmc("123519", "A", "000325"), {}},
        RmcDateTimeCase{
            "TooFewFields", NmeaWithChecksum("GPRMC,123519,A,4807.038,N,01131.000,E,0.0,"), {}}),
    [](const auto& info) { return info.param.name; });

TEST(RmcDateAnchorTest, ForgottenAnchorLeavesThePcRule) {
    RmcDateAnchor anchor(kBase2019);
    anchor.Note(Rmc("081500.00", "A", "020325"), 1000);
    ASSERT_TRUE(anchor.Fresh(1000).has_value());
    anchor.Forget();
    EXPECT_FALSE(anchor.Fresh(1000).has_value());
    // A tick before the noting (another clock) is no fresh anchor either.
    anchor.Note(Rmc("081500.00", "A", "020325"), 1000);
    EXPECT_FALSE(anchor.Fresh(999).has_value());
}

// The alert on the PC's date, GGA after GGA: said when the receiver's date
// lies 2 days or more from the PC's, then again only when the PC's clock is
// off by another number of days, or once forgotten (the port opened again).
TEST(ReceiverDateNoticeTest, SaidOnceAndAgainOnlyForAnotherOffset) {
    const char* kWeekBehind = "GPS date 2028-03-02 used in place of the PC's date 2028-02-24";
    const struct {
        const char* what;
        SYSTEMTIME placed;
        SYSTEMTIME pc;
        const char* said; // "" for nothing
        bool forgetFirst = false;
    } steps[] = {
        {"PcWeekBehind", MakeSystemTime(2028, 3, 2, 8, 15, 0, 0),
         MakeSystemTime(2028, 2, 24, 8, 14, 59, 700), kWeekBehind},
        {"SameOffsetNextSecond", MakeSystemTime(2028, 3, 2, 8, 15, 1, 0),
         MakeSystemTime(2028, 2, 24, 8, 15, 0, 700), ""},
        // Just after midnight the PC's date is 8 days behind for a moment;
        // its clock is still a week off.
        {"SameOffsetAcrossMidnight", MakeSystemTime(2028, 3, 3, 0, 0, 0, 0),
         MakeSystemTime(2028, 2, 24, 23, 59, 59, 700), ""},
        {"PcTenDaysBehind", MakeSystemTime(2028, 3, 2, 8, 15, 2, 0),
         MakeSystemTime(2028, 2, 21, 8, 15, 1, 700),
         "GPS date 2028-03-02 used in place of the PC's date 2028-02-21"},
        {"BackToAWeek", MakeSystemTime(2028, 3, 2, 8, 15, 3, 0),
         MakeSystemTime(2028, 2, 24, 8, 15, 2, 700),
         "GPS date 2028-03-02 used in place of the PC's date 2028-02-24"},
        {"ForgottenSaysItAgain", MakeSystemTime(2028, 3, 2, 8, 15, 0, 0),
         MakeSystemTime(2028, 2, 24, 8, 14, 59, 700), kWeekBehind, true},
        {"PcDaysAhead", MakeSystemTime(2028, 3, 2, 8, 15, 0, 0),
         MakeSystemTime(2028, 3, 5, 8, 14, 59, 700),
         "GPS date 2028-03-02 used in place of the PC's date 2028-03-05"},
        // A day apart is the ordinary midnight case, or a PC a day off.
        {"PcADayBehind", MakeSystemTime(2028, 3, 2, 8, 15, 0, 0),
         MakeSystemTime(2028, 3, 1, 8, 14, 59, 700), "", true},
        {"PcADayAhead", MakeSystemTime(2028, 3, 2, 8, 15, 0, 0),
         MakeSystemTime(2028, 3, 3, 8, 14, 59, 700), ""},
        {"SameDay", MakeSystemTime(2028, 3, 2, 23, 59, 59, 900),
         MakeSystemTime(2028, 3, 3, 0, 0, 0, 100), ""},
        {"YearApartAcrossNewYear", MakeSystemTime(2028, 1, 1, 0, 0, 1, 0),
         MakeSystemTime(2027, 12, 30, 0, 0, 1, 0),
         "GPS date 2028-01-01 used in place of the PC's date 2027-12-30"},
        // No date and time to compare: a time field that was not a number.
        {"BrokenTime", MakeSystemTime(2028, 3, 2, 55536, 15, 0, 0),
         MakeSystemTime(2028, 2, 20, 8, 14, 59, 700), "", true},
    };
    ReceiverDateNotice notice;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.forgetFirst)
            notice.Forget();
        EXPECT_EQ(notice.Check(step.placed, step.pc).value_or(""), step.said);
    }
}

// The alert is news only when the PC's clock has moved a whole day from
// where it stood when last said. A PC two and a half days behind, read with
// a few tenths of a second of jitter either way, is said once, not every time
// the offset crosses the half day; then a clock a whole day on from the
// offset said is said again, and one less than a day from it is not.
TEST(ReceiverDateNoticeTest, SaidAgainOnlyAWholeDayFromTheOffsetSaid) {
    constexpr std::int64_t kHalfDayBehind = 2 * kDayMs + kDayMs / 2;
    const std::int64_t fixDay = Day(2028, 3, 2);
    struct Step {
        const char* what;
        std::int64_t offsetMs; // how far the PC's clock is behind the fix
        bool said;
    };
    std::vector<Step> steps;
    for (int i = 0; i < 10; ++i)
        steps.push_back({"JitterAroundTheHalfDay", kHalfDayBehind + (i % 2 ? 300 : -300), i == 0});
    const std::int64_t said = kHalfDayBehind - 300;
    steps.push_back({"LessThanADayOn", said + kDayMs - 1, false});
    steps.push_back({"AWholeDayOn", said + kDayMs, true});
    steps.push_back({"LessThanADayBack", said + 1, false});
    steps.push_back({"AWholeDayBack", said, true});
    steps.push_back({"LessThanADayAhead", said - kDayMs + 1, false});
    ReceiverDateNotice notice;
    std::int64_t fixMs = fixDay * kDayMs + (8 * 60 + 15) * 60 * 1000;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        fixMs += 1000;
        const SYSTEMTIME placed = MomentTime(fixMs);
        const SYSTEMTIME pc = MomentTime(fixMs - step.offsetMs);
        const std::optional<std::string> text = notice.Check(placed, pc);
        EXPECT_EQ(text.has_value(), step.said);
        if (text) {
            EXPECT_EQ(*text, "GPS date " + IsoDateOf(fixMs / kDayMs) +
                                 " used in place of the PC's date " +
                                 IsoDateOf((fixMs - step.offsetMs) / kDayMs));
        }
    }
}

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
