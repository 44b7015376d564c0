/*
 * Tests the line assembly behind the GPS receive handler. AppendGpsInput adds a received chunk to
 * a caller-owned buffer and keeps its unended text within kGpsPendingLimit. TakeGpsLine removes
 * one trimmed line ended by CR LF, and IsGpSentence decides which lines are handed on.
 * TakeGpsLines takes every ended line at once up to a cap, counting the older ones it drops, and
 * ReturnGpsLines puts unhandled ones back in front. CheckNmeaChecksum sorts a sentence into Valid,
 * Invalid or Absent.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "gps/NmeaAssembler.h"

namespace {

// Assembly hands this text on although the checksum cases below mark the same text Invalid: no
// checksum is checked during assembly.
constexpr const char* kGga = "$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

// Runs received chunks through the assembly the way the receive handler does
// and returns the "$GP" lines handed on.
std::vector<std::string> Assemble(std::string& buffer, const std::vector<std::string>& chunks) {
    std::vector<std::string> handedOn;
    std::string line;
    for (const std::string& chunk : chunks) {
        AppendGpsInput(buffer, chunk);
        // Each chunk is drained of all its ended lines before the next is appended.
        while (TakeGpsLine(buffer, line))
            if (IsGpSentence(line))
                handedOn.push_back(line);
    }
    return handedOn;
}

struct AssemblyCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines; // handed on
    std::string left;               // still in the buffer afterwards
};

void PrintTo(const AssemblyCase& c, std::ostream* os) {
    *os << c.name;
}

class NmeaAssembly : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(NmeaAssembly, HandsOnTrimmedGpLinesEndedByCrLf) {
    const AssemblyCase& c = GetParam();
    std::string buffer;
    EXPECT_EQ(Assemble(buffer, c.chunks), c.lines);
    EXPECT_EQ(buffer, c.left);
}

// A std::string copy so the cases can build chunks with +.
const std::string gga = kGga;

// In LfAloneIsNoLineEnd both LFs stay inside the one line handed on. In BlanksAndControlsTrimmed
// the line ends at the last CR LF, and the leading " \t\x01" and trailing " \r" are trimmed. In
// OtherTalkersDropped only the exact upper-case "$GP" prefix passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, NmeaAssembly,
    ::testing::Values(
        AssemblyCase{"OneLine", {gga + "\r\n"}, {gga}, ""},
        AssemblyCase{"TwoSentencesInOneEvent",
                     {gga + "\r\n$GPGSV,3,1,11,03,03,111,00*74\r\n"},
                     {gga, "$GPGSV,3,1,11,03,03,111,00*74"},
                     ""},
        AssemblyCase{"SplitOverEvents",
                     {"$GPGGA,1235", "19.00,4807.038,N",
                      ",01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r", "\n"},
                     {gga},
                     ""},
        AssemblyCase{"NothingBeforeTheLineEnd", {"$GPGGA,1235"}, {}, "$GPGGA,1235"},
        AssemblyCase{"BlankLineAtTheHead", {"\r\n\r\n" + gga + "\r\n"}, {gga}, ""},
        AssemblyCase{"BlanksAndControlsTrimmed", {" \t\x01" + gga + " \r\r\n"}, {gga}, ""},
        AssemblyCase{"LfAloneIsNoLineEnd",
                     {"$GPGGA,1\n$GPGGA,2\n", "$GPGGA,3\r\n"},
                     {"$GPGGA,1\n$GPGGA,2\n$GPGGA,3"},
                     ""},
        AssemblyCase{"LoneCrIsNoLineEnd", {"$GPGGA,1\r$GPGGA,2\r\n"}, {"$GPGGA,1\r$GPGGA,2"}, ""},
        AssemblyCase{"OtherTalkersDropped",
                     {"$GNGGA,1\r\n$gpgga,2\r\n$PUBX,00\r\n!AIVDM\r\n$GPRMC,3\r\n"},
                     {"$GPRMC,3"},
                     ""},
        AssemblyCase{
            "TextBeforeTheFirstDollarDropped", {"8.4,M,46.9,M,,*47\r\n" + gga + "\r\n"}, {gga}, ""},
        AssemblyCase{
            "PartialLineKeptAfterCompleteOnes", {gga + "\r\n$GPRMC,12"}, {gga}, "$GPRMC,12"}),
    [](const auto& info) { return info.param.name; });

// With 20000 LF-only lines the buffer reaches kGpsPendingLimit and stays exactly there, holding
// the newest text.
TEST(NmeaAssemblyBound, ReceiverEndingLinesWithLfAloneCannotGrowTheBuffer) {
    std::string buffer;
    for (int i = 0; i < 20000; ++i) {
        AppendGpsInput(buffer, gga + "\n");
        ASSERT_LE(buffer.size(), kGpsPendingLimit);
    }
    EXPECT_EQ(buffer.size(), kGpsPendingLimit);
    // What is kept is the newest text.
    EXPECT_TRUE(buffer.ends_with(gga + "\n"));
}

// The limit applies only to text after the last CR LF: the ended GGA line is kept whole, and the
// 3008 unended bytes are cut to their newest kGpsPendingLimit bytes.
TEST(NmeaAssemblyBound, DropsOnlyTheOldestUnendedText) {
    std::string buffer;
    std::string junk(3000, 'x');
    AppendGpsInput(buffer, gga + "\r\n" + junk + "$GPGGA,1");
    // The complete line before the junk survives; of the junk only the newest part.
    EXPECT_EQ(buffer.size(), gga.size() + 2 + kGpsPendingLimit);
    EXPECT_TRUE(buffer.starts_with(gga + "\r\n"));
    EXPECT_TRUE(buffer.ends_with("x$GPGGA,1"));
}

// Of the limit + 10 bytes, the newest kGpsPendingLimit are kept with the CR last, so once the LF
// arrives the line holds kGpsPendingLimit - 1 x's and the GGA follows intact.
TEST(NmeaAssemblyBound, CrWaitingForItsLfIsKept) {
    std::string buffer;
    std::string chunk(kGpsPendingLimit + 10, 'x');
    chunk.back() = '\r';
    AppendGpsInput(buffer, chunk);
    EXPECT_EQ(buffer.back(), '\r');
    AppendGpsInput(buffer, "\n" + gga + "\r\n");
    std::string line;
    ASSERT_TRUE(TakeGpsLine(buffer, line));
    EXPECT_EQ(line, std::string(kGpsPendingLimit - 1, 'x'));
    ASSERT_TRUE(TakeGpsLine(buffer, line));
    EXPECT_EQ(line, gga);
}

TEST(NmeaAssemblyBound, WrongBaudNoiseThenGoodDataRecovers) {
    std::string buffer;
    std::string noise;
    for (int i = 0; i < 5000; ++i)
        noise += char(0x80 | (i * 37 % 128));
    // The 10000 noise bytes are capped, then the CR LF ends them as a line that is not handed on.
    auto lines = Assemble(buffer, {noise, noise, "\r\n" + gga + "\r\n"});
    EXPECT_EQ(lines, std::vector<std::string>{gga});
    EXPECT_TRUE(buffer.empty());
}

// Only bytes up to 32 are trimmed, and only at the ends: 0x1f and the spaces go, while 0x7f and
// the inner CR LF stay.
TEST(NmeaTrim, RemovesCodesUpTo32AtBothEndsOnly) {
    EXPECT_EQ(TrimNmeaLine(" \x1f$GP A\r\n\x7f\x20"), "$GP A\r\n\x7f");
    EXPECT_EQ(TrimNmeaLine(" \r\n\t"), "");
    EXPECT_EQ(TrimNmeaLine(""), "");
}

// Blank lines are skipped without counting as dropped, and lines are not filtered by talker
// ("junk" is taken). With a cap of 2 the oldest of three lines is dropped and counted, and the
// lone trailing CR stays.
TEST(NmeaBatch, TakesEveryEndedLineInOrderKeepingTheNewest) {
    std::string buffer = "\r\n$GPGGA,1\r\n junk \r\n$GPRMC,2\r\n$GPGSV,3\r\n$GPG";
    GpsLineBatch batch = TakeGpsLines(buffer, 10);
    EXPECT_EQ(batch.lines, (std::vector<std::string>{"$GPGGA,1", "junk", "$GPRMC,2", "$GPGSV,3"}));
    EXPECT_EQ(batch.dropped, 0u);
    EXPECT_EQ(buffer, "$GPG");

    buffer = "$GPGGA,1\r\n$GPRMC,2\r\n$GPGSV,3\r\n\r";
    batch = TakeGpsLines(buffer, 2);
    EXPECT_EQ(batch.lines, (std::vector<std::string>{"$GPRMC,2", "$GPGSV,3"}));
    EXPECT_EQ(batch.dropped, 1u);
    EXPECT_EQ(buffer, "\r");
}

TEST(NmeaBatch, LinesNotHandledGoBackInFront) {
    std::string buffer = "$GPGGA,1\r\n$GPRMC,2\r\n$GPGSV,3\r\n$GP";
    const GpsLineBatch batch = TakeGpsLines(buffer, 10);
    // Lines from index 1 on go back ahead of the pending "$GP", each with its CR LF restored.
    ReturnGpsLines(buffer, batch.lines, 1);
    EXPECT_EQ(buffer, "$GPRMC,2\r\n$GPGSV,3\r\n$GP");
}

// 30000 lines are taken in one call: kGpsLinesPerRead are kept, the rest are counted as dropped,
// and the buffer is left empty.
TEST(NmeaBatch, BigBacklogIsCutInOnePass) {
    std::string buffer;
    for (int i = 0; i < 30000; ++i)
        buffer += std::string(kGga) + "\r\n";
    const GpsLineBatch batch = TakeGpsLines(buffer, kGpsLinesPerRead);
    EXPECT_EQ(batch.lines.size(), kGpsLinesPerRead);
    EXPECT_EQ(batch.dropped, 30000 - kGpsLinesPerRead);
    EXPECT_TRUE(buffer.empty());
}

struct ChecksumCase {
    const char* sentence;
    NmeaChecksumState state;
};

void PrintTo(const ChecksumCase& c, std::ostream* os) {
    *os << c.sentence;
}

class NmeaChecksumTest : public ::testing::TestWithParam<ChecksumCase> {};

// The checksum is the XOR of the bytes between '$' and '*', compared with the two hex digits after
// '*'. A missing '*', a non-hex or single digit, or no leading '$' gives Absent; a damaged time
// digit gives Invalid.
TEST_P(NmeaChecksumTest, XorBetweenDollarAndStar) {
    EXPECT_EQ(CheckNmeaChecksum(GetParam().sentence), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NmeaChecksumTest,
    ::testing::Values(
        ChecksumCase{"$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*69",
                     NmeaChecksumState::Valid},
        ChecksumCase{"$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74",
                     NmeaChecksumState::Valid},
        ChecksumCase{"$GPTXT,01,01,02,END*02", NmeaChecksumState::Valid},
        ChecksumCase{"$GPRMC,123519,V,,,,,,,230394,,,N*51", NmeaChecksumState::Valid},
        ChecksumCase{"$GPRMC,123519,V,,,,,,,230394,,,n*71", NmeaChecksumState::Valid},
        ChecksumCase{"$GPZDA,123519,V*6a", NmeaChecksumState::Invalid},
        // One digit of the time damaged on the line.
        ChecksumCase{"$GPGGA,123510.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*69",
                     NmeaChecksumState::Invalid},
        ChecksumCase{"$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
                     NmeaChecksumState::Invalid},
        ChecksumCase{"$GPGGA,123519.00,4807.038,N", NmeaChecksumState::Absent},
        ChecksumCase{"$GPGGA,1*G1", NmeaChecksumState::Absent},
        ChecksumCase{"$GPGGA,1*4", NmeaChecksumState::Absent},
        ChecksumCase{"GPGGA,1*40", NmeaChecksumState::Absent}));

} // namespace
