#include "cat/ReplyFramer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using Replies = std::vector<std::string>;

struct FramingRow {
    const char* name;
    std::vector<std::string> reads; // one entry per received-character event
    Replies replies;                // every reply cut, in order
    std::string left;               // what waits in the buffer afterwards
};

void PrintTo(const FramingRow& row, std::ostream* os) {
    *os << row.name;
}

class ReplyFramingTest : public ::testing::TestWithParam<FramingRow> {};

TEST_P(ReplyFramingTest, CutsRepliesAtSemicolon) {
    std::string buffer;
    Replies replies;
    for (const std::string& read : GetParam().reads) {
        AppendCatInput(buffer, read);
        for (std::string& reply : CutCatReplies(buffer))
            replies.push_back(std::move(reply));
    }
    EXPECT_EQ(replies, GetParam().replies);
    EXPECT_EQ(buffer, GetParam().left);
}

const FramingRow Rows[] = {
    {"TwoRepliesInOneRead", {"FA014074000;FB007074000;"}, {"FA014074000;", "FB007074000;"}, ""},
    {"KeepsPartialReplyForNextEvent", {"FA0140", "74000;"}, {"FA014074000;"}, ""},
    {"PartialReplyAloneGivesNothing", {"FA0140"}, {}, "FA0140"},
    {"LeadingEmptyReplyDropped", {";ID0670;"}, {"ID0670;"}, ""},
    {"EmptyRepliesAnywhereDropped", {";;PS1;;;TX0;;"}, {"PS1;", "TX0;"}, ""},
    {"NoSemicolonStays", {"garbage"}, {}, "garbage"},
    {"TailAfterLastReplyStays", {"PS1;ID06"}, {"PS1;"}, "ID06"},
    {"ByteByByte", {"P", "S", "1", ";"}, {"PS1;"}, ""},
    {"ShortRepliesStillCut", {"A;B;"}, {"A;", "B;"}, ""},
    {"EmptyReadsChangeNothing", {"", "FA", "", "014074000;", ""}, {"FA014074000;"}, ""},
    {"BinaryBytesPassUnchanged",
     {std::string("\x00\xFFRM5\x01;", 7)},
     {std::string("\x00\xFFRM5\x01;", 7)},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReplyFramingTest, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyFramerTest, CutOneAtATimeReportsEmptyReplySeparately) {
    std::string buffer = ";FA014074000;FB0";
    EXPECT_EQ(CutCatReply(buffer), std::string());
    EXPECT_EQ(CutCatReply(buffer), std::string("FA014074000;"));
    EXPECT_EQ(CutCatReply(buffer), std::nullopt);
    EXPECT_EQ(buffer, "FB0");
}

TEST(ReplyFramerTest, InputWithoutSemicolonIsBoundedKeepingTheNewestBytes) {
    std::string buffer;
    std::string noise(1000, 'x');
    for (int i = 0; i < 100; ++i)
        AppendCatInput(buffer, noise);
    ASSERT_EQ(buffer.size(), CatPartialReplyLimit);
    // The noise and the reply that ends it come out as one reply, which no
    // handler takes; the link is then clean for the next reply.
    AppendCatInput(buffer, "FA014074000;");
    Replies replies = CutCatReplies(buffer);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].size(), CatPartialReplyLimit + 12);
    EXPECT_TRUE(replies[0].ends_with("xxxFA014074000;"));
    EXPECT_TRUE(buffer.empty());
}

TEST(ReplyFramerTest, OneHugeReadIsBoundedToo) {
    std::string buffer;
    AppendCatInput(buffer, std::string(1 << 20, 'y') + "ID06");
    EXPECT_EQ(buffer.size(), CatPartialReplyLimit);
    EXPECT_TRUE(buffer.ends_with("yID06"));
}

TEST(ReplyFramerTest, BoundNeverDropsWholeReplies) {
    // A backlog of whole replies larger than the bound (a burst read after a
    // long wait) is kept complete; only the unterminated tail is bounded.
    std::string backlog;
    Replies sent;
    for (int i = 0; i < 1000; ++i) {
        sent.push_back("RM5" + std::to_string(100 + i % 900) + ";");
        backlog += sent.back();
    }
    std::string buffer;
    AppendCatInput(buffer, backlog + std::string(5000, 'z'));
    EXPECT_EQ(buffer.size(), backlog.size() + CatPartialReplyLimit);
    EXPECT_EQ(CutCatReplies(buffer), sent);
    EXPECT_EQ(buffer, std::string(CatPartialReplyLimit, 'z'));
}

TEST(ReplyFramerTest, PartialReplyExactlyAtTheBoundIsKept) {
    std::string buffer;
    std::string partial(CatPartialReplyLimit, 'p');
    AppendCatInput(buffer, partial);
    EXPECT_EQ(buffer, partial);
    AppendCatInput(buffer, "q");
    EXPECT_EQ(buffer.size(), CatPartialReplyLimit);
    EXPECT_EQ(buffer.front(), 'p');
    EXPECT_EQ(buffer.back(), 'q');
}

// One read's replies, taken in one pass: the newest ones kept when a flooding
// peer sends more than an event handles, and the count of the rest.
struct BatchRow {
    const char* name;
    std::string buffer;
    std::size_t limit;
    Replies replies;
    std::size_t dropped;
    std::string left;
};

void PrintTo(const BatchRow& row, std::ostream* os) {
    *os << row.name;
}

class ReplyBatchTest : public ::testing::TestWithParam<BatchRow> {};

TEST_P(ReplyBatchTest, TakesWholeRepliesKeepingTheNewest) {
    const BatchRow& row = GetParam();
    std::string buffer = row.buffer;
    const CatReplyBatch batch = TakeCatReplies(buffer, row.limit);
    EXPECT_EQ(batch.replies, row.replies);
    EXPECT_EQ(batch.dropped, row.dropped);
    EXPECT_EQ(buffer, row.left);
}

const BatchRow BatchRows[] = {
    {"Nothing", "", 4, {}, 0, ""},
    {"OnlyATail", "FA0140", 4, {}, 0, "FA0140"},
    {"WithinTheBound", ";FA014074000;;PS1;ID0", 4, {"FA014074000;", "PS1;"}, 0, "ID0"},
    {"OldestDropped", "PS1;PS0;PS1;FA1;FB2;", 2, {"FA1;", "FB2;"}, 3, ""},
    {"EmptyRepliesNeitherKeptNorCounted", ";;A1;;B2;;C3;x", 2, {"B2;", "C3;"}, 1, "x"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReplyBatchTest, ::testing::ValuesIn(BatchRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyFramerTest, RepliesNotHandledGoBackInFront) {
    std::string buffer = "FA1;FB2;RM3;tail";
    const CatReplyBatch batch = TakeCatReplies(buffer, 10);
    ReturnCatReplies(buffer, batch.replies, 1);
    EXPECT_EQ(buffer, "FB2;RM3;tail");
}

TEST(ReplyFramerTest, BigBacklogIsCutInOnePass) {
    // Cutting from the front reply by reply moves the whole rest each time;
    // a megabyte of replies would take minutes that way.
    std::string buffer;
    for (int i = 0; i < 250000; ++i)
        buffer += "PS1;";
    buffer += "FA0";
    const CatReplyBatch batch = TakeCatReplies(buffer, CatRepliesPerRead);
    EXPECT_EQ(batch.replies.size(), CatRepliesPerRead);
    EXPECT_EQ(batch.dropped, 250000 - CatRepliesPerRead);
    EXPECT_EQ(buffer, "FA0");
    std::string again(1000000, ';');
    EXPECT_TRUE(CutCatReplies(again).empty());
    EXPECT_TRUE(again.empty());
}
} // namespace
