// The NMEA feeder over its own pseudo-terminal, read the way the console
// reads a GPS receiver: CR LF lines, checksums, GGA time and RMC position.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "support/Pty.h"
#include "support/SimProcess.h"

namespace {

// Splits at every occurrence and keeps a trailing empty part: "a,b," gives {"a","b",""}, and empty
// text gives {""}.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Reads until `count` whole lines arrived; each must end in CR LF.
std::vector<std::string> ReadLines(DeviceLine& line, size_t count, int timeoutMs = 3000) {
    std::string text;
    const double start = SimProcess::NowMs();
    // count CR LF pairs yield count + 1 parts, so the loop runs until at least count lines are
    // complete or the time is spent; each Read gets only the time left and returns after 5 ms of
    // quiet.
    while (Split(text, "\r\n").size() <= count && SimProcess::NowMs() - start < timeoutMs)
        text += line.Read(static_cast<int>(timeoutMs - (SimProcess::NowMs() - start)), 5);
    std::vector<std::string> lines = Split(text, "\r\n");
    // An empty last part means the text ended on CR LF. More lines than `count` may come back,
    // which callers catch by checking the size.
    EXPECT_EQ(lines.back(), "") << "a line did not end in CR LF";
    lines.pop_back();
    for (const std::string& l : lines)
        EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "lone CR or LF in " << l;
    return lines;
}

bool ChecksumValid(const std::string& sentence) {
    // Needs a leading '$' and the last '*' exactly two characters before the end; the XOR runs
    // over what lies between, the same sum NmeaWithChecksum writes, compared in upper-case hex.
    const size_t star = sentence.rfind('*');
    if (sentence.empty() || sentence[0] != '$' || star == std::string::npos ||
        star + 3 != sentence.size())
        return false;
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return sentence.substr(star + 1) == hex;
}

// ddmm.mmmm plus hemisphere as signed degrees.
double Degrees(const std::string& field, const std::string& hemisphere, int degreeDigits) {
    // The first degreeDigits characters are degrees and the rest minutes: "4807.038" with 2 gives
    // 48 + 7.038/60 = 48.1173, "01131.000" with 3 gives 11.51667. The sign comes only from S or W.
    const double value =
        std::stod(field.substr(0, degreeDigits)) + std::stod(field.substr(degreeDigits)) / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -value : value;
}

TEST(NmeaFeedTest, GeneratedBurstsAreGgaThenRmcWithValidChecksumsAndAdvancingTime) {
    // Rate 10 spaces the three bursts 0.1 s apart, so the GGA-then-RMC pairs carry 123519.00, .10
    // and .20.
    SimProcess feed("nmeafeed", {"--rate", "10", "--count", "3", "--start", "12:35:19", "--date",
                                 "2025-03-02"});
    DeviceLine line(feed.DevicePath());
    const auto lines = ReadLines(line, 6);
    ASSERT_EQ(lines.size(), 6u);
    const char* times[] = {"123519.00", "123519.10", "123519.20"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(ChecksumValid(lines[i])) << lines[i];
        // Fields are taken from the text before '*', so the checksum never lands in the last
        // field.
        const auto fields = Split(lines[i].substr(0, lines[i].find('*')), ",");
        EXPECT_EQ(fields[0], i % 2 ? "$GPRMC" : "$GPGGA");
        EXPECT_EQ(fields[1], times[i / 2]);
        if (i % 2) {
            ASSERT_EQ(fields.size(), 13u) << lines[i]; // the form with mode indicator
            EXPECT_EQ(fields[2], "A");
            EXPECT_EQ(fields[9], "020325");
            EXPECT_EQ(fields[12], "A");
        } else {
            ASSERT_EQ(fields.size(), 15u) << lines[i];
            EXPECT_EQ(fields[6], "1"); // GPS fix
        }
    }
    // The time sits where the console reads it: hours at 8-9, hundredths at 15-16.
    EXPECT_EQ(lines[2].substr(7, 2), "12");
    EXPECT_EQ(lines[2].substr(14, 2), "10");
}

TEST(NmeaFeedTest, RmcFirstSendsEachBurstTheOtherWayRound) {
    SimProcess feed("nmeafeed", {"--rate", "10", "--count", "2", "--start", "08:15:00", "--date",
                                 "2025-03-02", "--rmc-first"});
    DeviceLine line(feed.DevicePath());
    const auto lines = ReadLines(line, 4);
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(ChecksumValid(lines[i])) << lines[i];
        EXPECT_EQ(lines[i].substr(0, 6), i % 2 ? "$GPGGA" : "$GPRMC") << lines[i];
        // Index 7 starts the time in both kinds, since "$GPGGA," and "$GPRMC," are both seven
        // characters long.
        EXPECT_EQ(lines[i].substr(7, 9), i < 2 ? "081500.00" : "081500.10") << lines[i];
    }
    EXPECT_NE(lines[2].find(",020325,"), std::string::npos) << lines[2];
}

TEST(NmeaFeedTest, TimeAndDateRollOverAtMidnight) {
    // At rate 2 the bursts fall at 23:59:59.00, 23:59:59.50 and 00:00:00.00, so only the third
    // burst, lines[4] and lines[5], carries the new day.
    SimProcess feed("nmeafeed",
                    {"--rate", "2", "--count", "3", "--start", "23:59:59", "--date", "2024-12-31"});
    DeviceLine line(feed.DevicePath());
    const auto lines = ReadLines(line, 6);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].substr(7, 9), "000000.00");
    EXPECT_NE(lines[5].find(",010125,"), std::string::npos) << lines[5];
    EXPECT_NE(lines[3].find(",311224,"), std::string::npos) << lines[3];
}

// A receiver writes two digits of year: the feeder sends any date of the
// GPS era, 1980 to 2079, the way a receiver past its week-number rollover
// sends the dates of an earlier era.
TEST(NmeaFeedTest, DatesOfTheWholeGpsEraGoOutAsTwoDigitYears) {
    const struct {
        const char* date;
        const char* field;
    } cases[] = {{"1980-01-06", "060180"},
                 {"1999-12-31", "311299"},
                 {"2000-01-01", "010100"},
                 {"2079-12-31", "311279"}};
    // Each date gets its own feeder sending one burst, whose second line is the RMC holding the
    // date.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        SimProcess feed("nmeafeed", {"--count", "1", "--start", "08:15:00", "--date", c.date});
        DeviceLine line(feed.DevicePath());
        const auto lines = ReadLines(line, 2);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find(std::string(",") + c.field + ","), std::string::npos) << lines[1];
        EXPECT_TRUE(ChecksumValid(lines[1]));
    }
}

struct Position {
    const char* what;
    double lat, lon;
};

void PrintTo(const Position& p, std::ostream* os) {
    *os << p.what;
}

class NmeaFeedPositionTest : public ::testing::TestWithParam<Position> {};

TEST_P(NmeaFeedPositionTest, RoundTripsThroughGgaAndRmc) {
    const Position& p = GetParam();
    // Formatted to six decimals, so JustBelowAWholeDegree reaches the feeder as 48.000000 and
    // -8.000000, still within 1e-5 of the expected values.
    SimProcess feed("nmeafeed", {"--count", "1", "--lat", QString::number(p.lat, 'f', 6), "--lon",
                                 QString::number(p.lon, 'f', 6)});
    DeviceLine line(feed.DevicePath());
    const auto lines = ReadLines(line, 2);
    ASSERT_EQ(lines.size(), 2u);
    const auto gga = Split(lines[0], ",");
    const auto rmc = Split(lines[1], ",");
    // Five decimals of a minute: within 0.00001 degree.
    EXPECT_NEAR(Degrees(gga[2], gga[3], 2), p.lat, 1e-5);
    EXPECT_NEAR(Degrees(gga[4], gga[5], 3), p.lon, 1e-5);
    EXPECT_NEAR(Degrees(rmc[3], rmc[4], 2), p.lat, 1e-5);
    EXPECT_NEAR(Degrees(rmc[5], rmc[6], 3), p.lon, 1e-5);
    EXPECT_EQ(gga[2].size(), 10u); // ddmm.mmmmm
    EXPECT_EQ(gga[4].size(), 11u); // dddmm.mmmmm
}

// Case names must be valid googletest identifiers, hence NewYork without a blank. For
// NearNullIsland, -0.0001 degree is 0.006 minutes, expected as "0000.00600" south, since Degrees
// takes the sign from the hemisphere alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, NmeaFeedPositionTest,
    ::testing::Values(Position{"Munich", 48.1173, 11.5167}, Position{"Sydney", -33.8568, 151.2153},
                      Position{"NewYork", 40.7128, -74.0060},
                      Position{"NearNullIsland", -0.000100, 0.000050},
                      Position{"JustBelowAWholeDegree", 47.9999999, -7.9999999},
                      Position{"DateLine", -16.5, 180.0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(NmeaFeedTest, WithoutFixGgaHasNoTimeAndRmcIsVoid) {
    SimProcess feed("nmeafeed", {"--count", "1", "--no-fix"});
    DeviceLine line(feed.DevicePath());
    const auto lines = ReadLines(line, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 9), "$GPGGA,,,"); // ",," at positions 7-8
    EXPECT_TRUE(ChecksumValid(lines[0]));
    const auto rmc = Split(lines[1], ",");
    EXPECT_EQ(rmc.size(), 13u);
    EXPECT_EQ(rmc[2], "V");
    EXPECT_TRUE(ChecksumValid(lines[1]));
}

TEST(NmeaFeedTest, ReplaySendsTheFileInBurstsSplitWhereTheTimeChanges) {
    QTemporaryDir dir;
    const QString file = dir.filePath("log.nmea");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file mixes LF and CR LF endings and holds a blank line; the checks below expect every
    // sentence re-sent with CR LF and the blank line not sent.
    out.write("$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*5C\n"
              "$GPGSV,1,1,01,01,40,083,46*4F\n"
              "$GPRMC,123519.00,A,4807.038,N,01131.000,E,0.0,,020325,,,A*6F\r\n"
              "\n"
              "$GPGGA,123520.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*56\n"
              "$GPRMC,123520.00,A,4807.038,N,01131.000,E,0.0,,020325,,,A*65\n");
    out.close();
    SimProcess feed("nmeafeed", {"--replay", file, "--rate", "4"});
    DeviceLine line(feed.DevicePath());
    // One burst a quarter second: each read that waits for quiet gets one.
    const std::string first = line.Read(1000, 120);
    const std::string second = line.Read(1000, 120);
    // Three CR LF lines split into four parts, the last one empty: GGA, GSV and RMC share the
    // 123519.00 burst even though GSV carries no time.
    EXPECT_EQ(Split(first, "\r\n").size(), 4u) << first;
    EXPECT_EQ(first.substr(0, 17), "$GPGGA,123519.00,");
    EXPECT_NE(first.find("$GPGSV,1,1,01,01,40,083,46*4F\r\n"), std::string::npos);
    EXPECT_EQ(Split(second, "\r\n").size(), 3u) << second;
    EXPECT_EQ(second.substr(0, 17), "$GPGGA,123520.00,");
    // The sentences go out exactly as recorded, checksums untouched.
    EXPECT_NE(second.find("*56\r\n"), std::string::npos);
    EXPECT_TRUE(feed.WaitFinished(3000)); // ends by itself after the file
}

TEST(NmeaFeedTest, StopsAfterCountAndRemovesItsLink) {
    QTemporaryDir dir;
    const QString link = dir.filePath("gps");
    SimProcess feed("nmeafeed", {"--count", "2", "--rate", "20", "--link", link});
    // Checked right after construction, so the link must already exist once the device path has
    // been announced.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), feed.DevicePath());
    {
        // Scoped so the line closes before the wait; at rate 20 the two bursts give four lines, 50
        // ms apart.
        DeviceLine line(link);
        EXPECT_EQ(ReadLines(line, 4).size(), 4u);
    }
    EXPECT_TRUE(feed.WaitFinished(3000));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

} // namespace
