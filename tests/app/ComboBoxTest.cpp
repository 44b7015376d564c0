// Combo boxes raise their change handler on user changes only and their drop-
// down handler before the list opens.
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ComboBox.h"
#include "support/FormFixture.h"

namespace {

// Fixture: an editable combo with three entries. Its handlers record the text after each change
// and count each drop-down.
class ComboBoxEvents : public ::testing::Test {
protected:
    void SetUp() override {
        combo.SetEditable(true);
        combo.addItems({"br4800", "br9600", "br19200"});
        // The text is read when the handler runs, so the list shows what the combo held after each
        // user change.
        combo.OnChange = [this] { changes << combo.currentText(); };
        combo.OnDropDown = [this] {
            // Refilled here, so the list that opens shows the new entries.
            drops++;
            // The count is taken before the entry is added. That shows the handler ran before the
            // list opened: 3 here, 4 rows in the open list.
            itemsWhenDropped = combo.count();
            combo.addItem(QStringLiteral("br38400"));
        };
    }
    TComboBox combo;
    QStringList changes;
    int drops = 0;
    int itemsWhenDropped = -1;
};

// Selecting, setting the edit text and clearing the selection from code must all leave OnChange
// silent.
TEST_F(ComboBoxEvents, CodeChangesRaiseNothing) {
    combo.setCurrentIndex(1);
    combo.setEditText(QStringLiteral("typed by code"));
    combo.setCurrentIndex(-1);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ComboBoxEvents, PickingAnEntryRaisesOneChange) {
    FormFixture::UserPicks(&combo, 2);
    EXPECT_EQ(changes, QStringList{"br19200"});
    EXPECT_EQ(combo.currentIndex(), 2);
}

// One change is recorded per typed key. "br96" matches no entry exactly, so no entry is selected;
// adding "00" makes "br9600", which equals entry 1 and selects it. The cursor then sits at 6, the
// length of "br9600".
TEST_F(ComboBoxEvents, EveryTypedKeyRaisesAChangeAndSelectsAnExactMatchOnly) {
    combo.setCurrentIndex(0);
    FormFixture::UserTypes(&combo, QStringLiteral("br96"));
    EXPECT_EQ(changes, (QStringList{"b", "br", "br9", "br96"}));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("br96"));
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("00"));
    EXPECT_EQ(changes.last(), QStringLiteral("br9600"));
    EXPECT_EQ(combo.currentIndex(), 1);
    // The cursor stays where the user types.
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 6);
}

// Closing the list without picking an entry must raise no change.
TEST_F(ComboBoxEvents, DropDownRunsBeforeTheListOpens) {
    combo.show();
    combo.showPopup();
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(itemsWhenDropped, 3);
    EXPECT_EQ(combo.view()->model()->rowCount(), 4);
    combo.hidePopup();
    EXPECT_TRUE(changes.isEmpty());
}

// After Return the count is still 3: the typed "COM7" is not added as an entry.
TEST_F(ComboBoxEvents, EnterDoesNotAddTheTypedText) {
    FormFixture::UserTypes(&combo, QStringLiteral("COM7"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo.count(), 3);
}

} // namespace
