/*
 * Checks how a CAT reply is sorted by its two-letter prefix and what value is cut from it. Each
 * DispatchRow drives one parameterized case: CatReplyKindOf must give the row's kind. For any kind
 * other than Ignored, CatReplyValue must return what follows the two prefix characters, with the
 * semicolon kept. A separate test pins the length cap on that value.
 */
#include "cat/CatReply.h"

#include <gtest/gtest.h>
#include <string>

namespace {
struct DispatchRow {
    std::string reply;
    CatReplyKind kind;
    std::string value;
};

// Prints only the quoted reply, so a failing case is named by its input; gtest finds this overload
// by argument-dependent lookup.
void PrintTo(const DispatchRow& row, std::ostream* os) {
    *os << '"' << row.reply << '"';
}

class CatReplyDispatchTest : public ::testing::TestWithParam<DispatchRow> {};

TEST_P(CatReplyDispatchTest, PicksHandlerByExactPrefix) {
    EXPECT_EQ(CatReplyKindOf(GetParam().reply), GetParam().kind);
    // Ignored rows carry an empty value that is never compared.
    if (GetParam().kind != CatReplyKind::Ignored) {
        EXPECT_EQ(CatReplyValue(GetParam().reply), GetParam().value);
    }
}

// Matching is exact and case-sensitive on the first two characters. A prefix followed only by ";"
// ("PS;", "TX;") is Ignored, while "FAxx" still counts as FA because the rest is not checked.
const DispatchRow Rows[] = {
    {"FA014074000;", CatReplyKind::FA, "014074000;"},
    {"FB007074000;", CatReplyKind::FB, "007074000;"},
    {"ID0670;", CatReplyKind::ID, "0670;"},
    {"RM5042;", CatReplyKind::RM, "5042;"},
    {"PS1;", CatReplyKind::PS, "1;"},
    {"TX1;", CatReplyKind::TX, "1;"},
    {"PS;", CatReplyKind::Ignored, ""},
    {"TX;", CatReplyKind::Ignored, ""},
    {"F;", CatReplyKind::Ignored, ""},
    {";", CatReplyKind::Ignored, ""},
    {"", CatReplyKind::Ignored, ""},
    {"RI0;", CatReplyKind::Ignored, ""},
    {"AI1;", CatReplyKind::Ignored, ""},
    {"fa014074000;", CatReplyKind::Ignored, ""},
    {"Fa014074000;", CatReplyKind::Ignored, ""},
    {"xFA014074000;", CatReplyKind::Ignored, ""},
    {" FA014074000;", CatReplyKind::Ignored, ""},
    {"?;", CatReplyKind::Ignored, ""},
    {"FAxx", CatReplyKind::FA, "xx"},
};

INSTANTIATE_TEST_SUITE_P(Rows, CatReplyDispatchTest, ::testing::ValuesIn(Rows));

// The value keeps at most 70 characters after the prefix. "FA" plus 80 nines plus ";" yields 70
// nines, so the semicolon is lost with the excess.
TEST(CatReplyValueTest, HoldsAtMostSeventyCharacters) {
    std::string longReply = "FA" + std::string(80, '9') + ";";
    EXPECT_EQ(CatReplyValue(longReply), std::string(70, '9'));
    std::string atLimit = "FA" + std::string(69, '9') + ";"; // 72 characters: whole rest
    EXPECT_EQ(CatReplyValue(atLimit), std::string(69, '9') + ";");
}
} // namespace
