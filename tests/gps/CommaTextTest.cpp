/*
 * Checks the comma splitter used on GPS sentences. A comma inside double quotes is kept, a doubled
 * quote gives one quote, and text after a closing quote starts a new field. A quote in the middle
 * of a field stays as it is. Empty input gives no fields, and input that ends with a comma gives
 * one last empty field.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "gps/CommaText.h"

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> fields;
};

// The brackets make leading and trailing spaces and empty text visible in failure messages.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << "[" << c.text << "]";
}

class StrictCommaSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StrictCommaSplit, EveryCommaEndsAField) {
    EXPECT_EQ(SplitStrictCommaText(GetParam().text), GetParam().fields);
}

// The embedded NUL case is 7 bytes long, and splitting stops at the NUL, so "c,d" is dropped. The
// last case is a full RMC sentence whose checksum stays in its final field.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictCommaSplit,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"ABC", {"ABC"}}, SplitCase{"a,b", {"a", "b"}},
        SplitCase{"a,,b", {"a", "", "b"}}, SplitCase{"a,", {"a", ""}}, SplitCase{",", {"", ""}},
        SplitCase{",a", {"", "a"}}, SplitCase{",,", {"", "", ""}},
        SplitCase{" a , b ", {" a ", " b "}}, SplitCase{"\"x,y\",z", {"x,y", "z"}},
        SplitCase{"\"a\"\"b\",c", {"a\"b", "c"}}, SplitCase{"\"ab\"cd,e", {"ab", "cd", "e"}},
        SplitCase{"\"abc", {"abc"}}, SplitCase{"\"\"", {""}}, SplitCase{"\"\",", {"", ""}},
        SplitCase{"a\"b,c", {"a\"b", "c"}}, SplitCase{std::string("a,b\0c,d", 7), {"a", "b"}},
        SplitCase{"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,"
                  "W,A*6A",
                  {"$GPRMC", "123519", "A", "4807.038", "N", "01131.000", "E", "022.4", "084.4",
                   "230394", "003.1", "W", "A*6A"}}));

} // namespace
