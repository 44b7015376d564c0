// The labelled edit: OnChange on every real change of the text, the label that
// follows the edit, and the numbers-only input.
#include <QFontMetricsF>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/controls/LabeledEdit.h"

namespace {

class LabeledEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 200);
        edit = new TLabeledEdit(&parent);
        edit->setGeometry(100, 60, 120, 22);
        edit->SetLabelText("Caption:");
        edit->OnChange = [this] { seen.push_back(edit->Text()); };
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    QWidget parent;
    TLabeledEdit* edit = nullptr;
    QStringList seen; // the text at each OnChange
};

TEST_F(LabeledEditTest, OnChangeRunsForEveryChangeFromCode) {
    edit->SetText("USER 1");
    edit->SetText("QRP");
    edit->SetText("");
    EXPECT_EQ(seen, (QStringList{"USER 1", "QRP", ""}));
}

TEST_F(LabeledEditTest, SettingTheTextItHoldsRunsNothing) {
    edit->SetText("QRP");
    seen.clear();
    edit->SetText("QRP");
    EXPECT_TRUE(seen.isEmpty());
    edit->SetText("");
    edit->SetText("");
    EXPECT_EQ(seen, QStringList{""});
}

TEST_F(LabeledEditTest, OnChangeRunsForTyping) {
    edit->setFocus();
    QTest::keyClicks(edit, "PC5");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(seen, (QStringList{"P", "PC", "PC5", "PC"}));
}

TEST_F(LabeledEditTest, LabelFollowsTheEdit) {
    QLabel* label = edit->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), &parent);
    EXPECT_EQ(label->text(), "Caption:");
    // Above: bottom edge just over the edit, left edges aligned.
    EXPECT_EQ(label->x(), 100);
    EXPECT_LT(label->geometry().bottom(), edit->y());
    EXPECT_GE(label->geometry().bottom(), edit->y() - 6);

    edit->move(150, 120);
    EXPECT_EQ(label->x(), 150);
    EXPECT_LT(label->geometry().bottom(), 120);

    edit->SetLabelPosition(TLabeledEdit::lpLeft);
    EXPECT_LT(label->geometry().right(), edit->x());
    EXPECT_GE(label->geometry().right(), edit->x() - 6);
    EXPECT_LE(label->y(), edit->y() + edit->height() / 2);
    EXPECT_GE(label->geometry().bottom(), edit->y() + edit->height() / 2);
}

TEST_F(LabeledEditTest, LabelFollowsVisibilityAndEnabledState) {
    QLabel* label = edit->EditLabel();
    EXPECT_TRUE(label->isVisible());
    edit->setVisible(false);
    EXPECT_FALSE(label->isVisible());
    edit->show();
    EXPECT_TRUE(label->isVisible());
    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
}

TEST_F(LabeledEditTest, NumbersOnlyTakesDigitsOnly) {
    edit->SetNumbersOnly(true);
    edit->setFocus();
    QTest::keyClicks(edit, "1a2-3 .4");
    EXPECT_EQ(edit->Text(), "1234");
}

TEST(LabeledEditLifetimeTest, LabelGoesWithItsEdit) {
    QWidget parent;
    auto* edit = new TLabeledEdit(&parent);
    QPointer<QLabel> label = edit->EditLabel();
    delete edit;
    EXPECT_TRUE(label.isNull());
}

TEST_F(LabeledEditTest, TextSetFromCodeShowsItsStart) {
    edit->resize(60, 23);
    edit->SetText("-74.0033032695313");
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// A field that shows a value: its design size while the text fits, a smaller
// size of the same face only while it does not, and back again.
TEST_F(LabeledEditTest, ShrinkToFitKeepsTheValueWholeAndReturnsToTheDesignSize) {
    QFont design(QStringLiteral("DejaVu Sans"));
    design.setPixelSize(18);
    edit->setFont(design);
    edit->SetShrinkToFit(true);
    const struct {
        const char* text;
        bool designSize;
    } rows[] = {
        {"48.117302", true},
        {"-179.999999999999", false},
        {"", true},
        {"JN58sc", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        edit->SetText(QString::fromLatin1(row.text));
        EXPECT_EQ(edit->font().pixelSize() == 18, row.designSize) << edit->font().pixelSize();
        EXPECT_EQ(edit->font().family(), design.family());
        EXPECT_LE(QFontMetricsF(edit->font()).horizontalAdvance(edit->text()), edit->TextRoom());
        EXPECT_EQ(edit->Text(), QString::fromLatin1(row.text));
    }
    // A font set from outside is the new design size; switching off restores it.
    design.setPixelSize(10);
    edit->setFont(design);
    EXPECT_EQ(edit->font().pixelSize(), 10);
    edit->SetText("-179.999999999999 and more");
    edit->SetShrinkToFit(false);
    EXPECT_EQ(edit->font().pixelSize(), 10);
    // A text longer than half the size can hold still shows its start.
    edit->SetShrinkToFit(true);
    edit->SetText(QString(200, QLatin1Char('9')));
    EXPECT_EQ(edit->font().pixelSize(), 8);
    EXPECT_EQ(edit->cursorPosition(), 0);
}

} // namespace
