/*
 * Pins down how a VFO reply's characters, with the "FA" already removed, become the dotted display
 * text. FormatFreq9Digits reads the first nine characters as three groups of three and drops at
 * most two leading zeros of the first group. FormatFreq8Digits reads eight characters as groups of
 * two, three and three and drops one leading zero. Neither checks for digits, and short input
 * yields only the groups it has.
 */
#include "cat/FreqFormat.h"

#include <gtest/gtest.h>

namespace {
struct FreqRow {
    const char* value; // the reply without its "FA"
    const char* shown;
};

class FreqFormat9DigitsTest : public ::testing::TestWithParam<FreqRow> {};
class FreqFormat8DigitsTest : public ::testing::TestWithParam<FreqRow> {};

TEST_P(FreqFormat9DigitsTest, GroupsHertzAndDropsLeadingMegahertzZeros) {
    EXPECT_EQ(FormatFreq9Digits(GetParam().value), GetParam().shown);
}

TEST_P(FreqFormat8DigitsTest, GroupsHertzAndDropsOneLeadingZero) {
    EXPECT_EQ(FormatFreq8Digits(GetParam().value), GetParam().shown);
}

// Trace: "014074000;" splits into "014", "074" and "000". The first group loses its leading zero,
// giving "14.074.000". Only two leading zeros may go, so "000475000;" keeps one and shows
// "0.475.000".
INSTANTIATE_TEST_SUITE_P(
    Bands, FreqFormat9DigitsTest,
    ::testing::Values(FreqRow{"014074000;", "14.074.000"}, FreqRow{"007074000;", "7.074.000"},
                      FreqRow{"144174000;", "144.174.000"}, FreqRow{"050313000;", "50.313.000"},
                      FreqRow{"001840000;", "1.840.000"}, FreqRow{"000475000;", "0.475.000"},
                      FreqRow{"000000000;", "0.000.000"},
                      // a zero inside the group is kept
                      FreqRow{"010100000;", "10.100.000"}, FreqRow{"430000000;", "430.000.000"},
                      // digits are not checked
                      FreqRow{"abcdefghi;", "abc.def.ghi"}, FreqRow{"0x1234567;", "x1.234.567"},
                      // anything past the ninth character is ignored
                      FreqRow{"014074000", "14.074.000"}, FreqRow{"014074000;;xyz", "14.074.000"}));

// In the 8-digit form the first group has only two characters: "07074000;" drops its single
// leading zero to give "7.074.000", while "00475000;" keeps one zero.
INSTANTIATE_TEST_SUITE_P(
    Bands, FreqFormat8DigitsTest,
    ::testing::Values(FreqRow{"14074000;", "14.074.000"}, FreqRow{"07074000;", "7.074.000"},
                      FreqRow{"00475000;", "0.475.000"}, FreqRow{"50313000;", "50.313.000"},
                      FreqRow{"10100000;", "10.100.000"}, FreqRow{"abcdefgh;", "ab.cde.fgh"}));

// Each group takes whatever characters remain. "01407" gives "14", then "07", then an empty last
// group. The two dots are written even around empty groups.
TEST(FreqFormatTest, ShortInputYieldsTheGroupsItHasInsteadOfReadingPastTheEnd) {
    EXPECT_EQ(FormatFreq9Digits(""), "..");
    EXPECT_EQ(FormatFreq9Digits("0"), "..");
    EXPECT_EQ(FormatFreq9Digits("00"), "..");
    EXPECT_EQ(FormatFreq9Digits("01407"), "14.07.");
    EXPECT_EQ(FormatFreq8Digits("0"), "..");
    EXPECT_EQ(FormatFreq8Digits("1407"), "14.07.");
}
} // namespace
