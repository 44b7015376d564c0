/*
 * Tables the strings StrToIntStrict must turn into a 32-bit integer and those it must refuse with
 * an empty optional. One parameterized test runs over both tables, instantiated once as Accepted
 * and once as Refused. Accepted forms allow leading spaces, one sign, and either decimal digits or
 * hex after "$", "x" or "0x". Trailing text, tabs, inner blanks, bare prefixes and out-of-range
 * values are refused.
 */
#include "cat/IntParse.h"

#include <gtest/gtest.h>
#include <string>

namespace {
struct IntRow {
    std::string text;
    std::optional<int32_t> value;
};

void PrintTo(const IntRow& row, std::ostream* os) {
    *os << '"' << row.text << '"';
}

class StrToIntStrictTest : public ::testing::TestWithParam<IntRow> {};

TEST_P(StrToIntStrictTest, AcceptsExactlyTheIntegerForms) {
    EXPECT_EQ(StrToIntStrict(GetParam().text), GetParam().value);
}

const IntRow Accepted[] = {
    {"0", 0},
    {"42", 42},
    {" 42", 42},
    {"    42", 42},
    {"+7", 7},
    {"-7", -7},
    {" -7", -7},
    {"0670", 670},
    {"042", 42},
    {"-10000", -10000},
    {"$1F", 31},
    {"$1f", 31},
    {"x1F", 31},
    {"X1f", 31},
    {"0x10", 16},
    {"0X10", 16},
    {"0xaBcD", 0xABCD},
    {"-$FF", -255},
    {"+$FF", 255},
    {" -0x10", -16},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"00000000002147483647", 2147483647},
    {"$7FFFFFFF", 2147483647},
    // hexadecimal is a 32-bit pattern, as in the toolkit
    {"$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"0xFFFFFFFE", -2},
    {"-$FFFFFFFF", 1},
    {"-$80000000", INT32_MIN},
    {"$000000000001", 1},
};

// Decimal is range-checked against int32, so "2147483648" fails, while "$80000000" among the
// accepted rows wraps to INT32_MIN. Hex wider than 32 bits, such as "$100000000", fails, although
// leading zeros like those in "$000000000001" do not count toward the width. The string with an
// embedded NUL is built with an explicit length so the NUL actually reaches the parser.
const IntRow Refused[] = {
    {"", std::nullopt},
    {" ", std::nullopt},
    {"   ", std::nullopt},
    {"670;", std::nullopt},
    {"42 ", std::nullopt},
    {"\t42", std::nullopt},
    {"4 2", std::nullopt},
    {"- 7", std::nullopt},
    {"+-7", std::nullopt},
    {"--7", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"-$", std::nullopt},
    {"$G", std::nullopt},
    {"0x1G", std::nullopt},
    {"$$1", std::nullopt},
    {"0$1", std::nullopt},
    {"1x1", std::nullopt},
    {"00x1", std::nullopt},
    {"A", std::nullopt},
    {"1F", std::nullopt},
    {"12a", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},
    {"-$100000000", std::nullopt},
    {std::string("12\0", 3), std::nullopt},
    {"\xB9\xB2", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Accepted, StrToIntStrictTest, ::testing::ValuesIn(Accepted));
INSTANTIATE_TEST_SUITE_P(Refused, StrToIntStrictTest, ::testing::ValuesIn(Refused));
} // namespace
