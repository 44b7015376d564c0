/*
 * Checks the conversion of text to double and back under a given decimal separator. StrToFloat
 * returns an empty optional for any text that is not exactly one number in the accepted form.
 * FloatToStr gives at most fifteen significant digits with no trailing zeros, and it switches to
 * an E exponent for very small or very large values.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "gps/FloatText.h"

namespace {

// value is empty when the text must be refused.
struct ParseCase {
    const char* text;
    char separator;
    std::optional<double> value;
};

// Shows the separator with each case, since the same text may be accepted under one separator and
// refused under another.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "[" << c.text << "] with '" << c.separator << "'";
}

class StrToFloatForms : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StrToFloatForms, AcceptsOnlyTheLocaleForms) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(StrToFloat(c.text, c.separator), c.value)
        << "text [" << c.text << "] separator '" << c.separator << "'";
}

// An empty optional, the expected result of every refused case.
const std::optional<double> fails;

// Spaces may pad either side, and a sign, a leading or trailing separator and an exponent are
// allowed. A '\0' separator still accepts whole numbers, and an underflow such as 1e-400 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Accepted, StrToFloatForms,
    ::testing::Values(ParseCase{"4807.038", '.', 4807.038}, ParseCase{"01131.000", '.', 1131.0},
                      ParseCase{"4807,038", ',', 4807.038}, ParseCase{"  12", '.', 12.0},
                      ParseCase{"12  ", '.', 12.0}, ParseCase{"+1.5", '.', 1.5},
                      ParseCase{"-1.5", '.', -1.5}, ParseCase{".5", '.', 0.5},
                      ParseCase{"5.", '.', 5.0}, ParseCase{"1e3", '.', 1000.0},
                      ParseCase{"1E-2", '.', 0.01}, ParseCase{"1.5e+2", '.', 150.0},
                      ParseCase{"  -0,25E1  ", ',', -2.5}, ParseCase{"15", '\0', 15.0},
                      ParseCase{"1e-400", '.', 0.0}));

// Tabs count as junk, not padding. Only the given separator is taken, so "1,5" fails under '.'.
// Hex, INF, NAN, group separators, doubled signs and trailing letters are refused.
INSTANTIATE_TEST_SUITE_P(
    Refused, StrToFloatForms,
    ::testing::Values(
        ParseCase{"", '.', fails}, ParseCase{"   ", '.', fails}, ParseCase{".", '.', fails},
        ParseCase{"+", '.', fails}, ParseCase{"-", '.', fails}, ParseCase{"-.", '.', fails},
        ParseCase{"1.2.3", '.', fails}, ParseCase{"1,5", '.', fails},
        ParseCase{"4807.038", ',', fails}, ParseCase{"1.5", '\0', fails},
        ParseCase{"1e", '.', fails}, ParseCase{"1e+", '.', fails}, ParseCase{"e5", '.', fails},
        ParseCase{"0x10", '.', fails}, ParseCase{"1 2", '.', fails}, ParseCase{"\t1", '.', fails},
        ParseCase{"1\t", '.', fails}, ParseCase{"1,000.5", '.', fails},
        ParseCase{"INF", '.', fails}, ParseCase{"NAN", '.', fails}, ParseCase{"--1", '.', fails},
        ParseCase{"+-1", '.', fails}, ParseCase{"1e5.5", '.', fails}, ParseCase{"- 1", '.', fails},
        ParseCase{"4807.038N", '.', fails}));

// An overflow is not refused: it comes back as a signed infinity.
TEST(StrToFloat, BeyondTheDoubleRangeIsInfinite) {
    EXPECT_EQ(StrToFloat("1e400", '.'), std::numeric_limits<double>::infinity());
    EXPECT_EQ(StrToFloat("-1e99999999999", '.'), -std::numeric_limits<double>::infinity());
}

struct FormatCase {
    double value;
    char separator;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.text;
}

class FloatToStrGeneral : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FloatToStrGeneral, FifteenDigitsNoTrailingZeros) {
    EXPECT_EQ(FloatToStr(GetParam().value, GetParam().separator), GetParam().text);
}

// Values are rounded to 15 significant digits, e.g. 48.11730194091797 gives "48.117301940918".
// Negative zero prints "0". Plain notation holds from 0.00001 up to 15 integer digits. 1E-6 and
// 1E15 switch to the exponent form, and so does 999999999999999.9, which rounds up to 1E15.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatToStrGeneral,
    ::testing::Values(FormatCase{48.11730194091797, '.', "48.117301940918"},
                      FormatCase{11.516666412353516, '.', "11.5166664123535"},
                      FormatCase{-22.906665802001953, '.', "-22.906665802002"},
                      FormatCase{-43.17166519165039, '.', "-43.1716651916504"},
                      FormatCase{48.11730194091797, ',', "48,117301940918"},
                      FormatCase{0.0, '.', "0"}, FormatCase{-0.0, '.', "0"},
                      FormatCase{95.0, '.', "95"}, FormatCase{100.0, '.', "100"},
                      FormatCase{0.5, '.', "0.5"}, FormatCase{-0.5, ',', "-0,5"},
                      FormatCase{0.00001, '.', "0.00001"}, FormatCase{0.000001, '.', "1E-6"},
                      FormatCase{1.5e-7, '.', "1.5E-7"}, FormatCase{1e20, '.', "1E20"},
                      FormatCase{-2.5e300, ',', "-2,5E300"},
                      FormatCase{123456789012345.0, '.', "123456789012345"},
                      FormatCase{1e15, '.', "1E15"},
                      FormatCase{1234567890123456.0, '.', "1.23456789012346E15"},
                      FormatCase{999999999999999.9, '.', "1E15"}, FormatCase{0.1 + 0.2, '.', "0.3"},
                      FormatCase{std::numeric_limits<double>::infinity(), '.', "INF"},
                      FormatCase{-std::numeric_limits<double>::infinity(), '.', "-INF"},
                      FormatCase{std::numeric_limits<double>::quiet_NaN(), '.', "NAN"}));

} // namespace
