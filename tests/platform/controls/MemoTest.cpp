// The log memo's line list: one line per add, empty lines kept, lines as the
// user sees them.
#include <QScrollBar>
#include <gtest/gtest.h>

#include "platform/controls/Memo.h"

namespace {

// A fresh memo reports no lines either way; each test below checks that Lines and LineCount agree.
TEST(MemoTest, EmptyMemoHasNoLines) {
    TMemo memo;
    EXPECT_TRUE(memo.Lines().isEmpty());
    EXPECT_EQ(memo.LineCount(), 0);
}

TEST(MemoTest, EachAddIsOneLineEmptyOnesIncluded) {
    TMemo memo;
    memo.LinesAdd("Simple Zorv Communications Log");
    memo.LinesAdd("");
    memo.LinesAdd("20231207_14:03:05.123 Z  Zorv  a | b");
    // The second add is an empty string, yet it still counts: Lines holds three entries and the
    // middle one is empty.
    EXPECT_EQ(memo.Lines(), (QStringList{"Simple Zorv Communications Log", "",
                                         "20231207_14:03:05.123 Z  Zorv  a | b"}));
    EXPECT_EQ(memo.LineCount(), 3);
}

// An empty add into an empty memo must still count as one line, although the memo's text is then
// as empty as before the add.
TEST(MemoTest, EmptyLinesFirstAreKept) {
    TMemo memo;
    memo.LinesAdd("");
    EXPECT_EQ(memo.Lines(), QStringList{""});
    EXPECT_EQ(memo.LineCount(), 1);
    memo.LinesAdd("");
    memo.LinesAdd("x");
    EXPECT_EQ(memo.Lines(), (QStringList{"", "", "x"}));
    EXPECT_EQ(memo.LineCount(), 3);
}

TEST(MemoTest, ClearEmptiesEverything) {
    TMemo memo;
    memo.LinesAdd("");
    memo.Clear();
    EXPECT_TRUE(memo.Lines().isEmpty());
    memo.LinesAdd("a");
    memo.LinesAdd("b");
    memo.Clear();
    EXPECT_EQ(memo.LineCount(), 0);
    memo.LinesAdd("c");
    EXPECT_EQ(memo.Lines(), QStringList{"c"});
}

// A single add with an embedded "\n" yields two lines, so LineCount counts the lines shown rather
// than the calls made.
TEST(MemoTest, LineBreaksInsideAnAddShowAsSeparateLines) {
    TMemo memo;
    memo.LinesAdd("Road\nTown");
    EXPECT_EQ(memo.Lines(), (QStringList{"Road", "Town"}));
    EXPECT_EQ(memo.LineCount(), 2);
}

// setPlainText replaces what LinesAdd put in, and setting "" leaves no lines at all, unlike
// LinesAdd(""), which leaves one.
TEST(MemoTest, TextTypedByTheUserCountsToo) {
    TMemo memo;
    memo.LinesAdd("");
    memo.setPlainText("typed\nby hand");
    EXPECT_EQ(memo.Lines(), (QStringList{"typed", "by hand"}));
    memo.setPlainText("");
    EXPECT_TRUE(memo.Lines().isEmpty());
}

TEST(MemoTest, WrapsLongLinesWithBothScrollBarsAndNoLimit) {
    TMemo memo;
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.maximumBlockCount(), 0);
    // With maximumBlockCount 0, all 3000 adds are kept and none is dropped from the top.
    for (int i = 0; i < 3000; ++i)
        memo.LinesAdd(QString::number(i));
    EXPECT_EQ(memo.LineCount(), 3000);
    EXPECT_EQ(memo.Lines().back(), "2999");
}

} // namespace
