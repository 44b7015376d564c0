// The visual-style list on the "Setup" tab and "Keep Focus".
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "platform/controls/StyleManager.h"
#include "support/FormFixture.h"

namespace {

// Sets "Carbon" before the window is built, so the list opens with it selected. Teardown runs the
// base teardown first and only then returns to "Windows", so the next test starts in the plain
// look.
class StyleList : public FormFixture {
protected:
    // The program applies "Carbon" before the window is created.
    void BeforeCreate() override { TStyleManager::SetStyle(QStringLiteral("Carbon")); }
    void TearDown() override {
        FormFixture::TearDown();
        TStyleManager::SetStyle(QStringLiteral("Windows"));
    }
    QComboBox* list() { return form->cbxVclStyles; }
};

TEST_F(StyleList, ListsWindowsThenTheLinkedStylesWithTheActiveOneSelected) {
    // 25 entries: "Windows" followed by each linked style, in the order StyleNames gives.
    ASSERT_EQ(list()->count(), 25);
    QStringList items;
    for (int i = 0; i < list()->count(); ++i)
        items << list()->itemText(i);
    EXPECT_EQ(items, TStyleManager::StyleNames());
    EXPECT_EQ(items.first(), QStringLiteral("Windows"));
    EXPECT_EQ(list()->currentText(), QStringLiteral("Carbon"));
    // Filling and selecting from code ran no change handler.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Carbon"));
}

TEST_F(StyleList, PickingAnEntryAppliesItThePlainSystemLookIncluded) {
    // Covers a light style, a dark style and the plain "Windows" look. It ends on "Carbon", so the
    // active style finishes where the fixture set it.
    for (const char* name : {"Amakrits", "Windows10 Dark", "Windows", "Carbon"}) {
        SCOPED_TRACE(name);
        UserPicks(list(), list()->findText(QString::fromLatin1(name)));
        EXPECT_EQ(TStyleManager::ActiveStyleName(), QString::fromLatin1(name));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(StyleList, CodeChangesRunNoHandler) {
    // Both a selection and an edit-text change made from code leave the style at "Carbon" with no
    // error box. The handler runs only on user input.
    list()->setCurrentIndex(list()->findText(QStringLiteral("Sky")));
    list()->setEditText(QStringLiteral("Nonsense"));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Carbon"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(StyleList, TypedTextReachesTheStyleManagerKeyByKey) {
    UserTypes(list(), QStringLiteral("Sky"));
    // "S" and "Sk" name no style; "Sky" does.
    EXPECT_EQ(errors, (QStringList{"Style 'S' not found", "Style 'Sk' not found"}));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Sky"));
    // Once "Sky" applies, the selection moves to its entry as well.
    EXPECT_EQ(list()->currentIndex(), list()->findText(QStringLiteral("Sky")));
}

TEST_F(StyleList, AnUnknownTypedNameLeavesTheStyleAndSelectsNoEntry) {
    UserTypes(list(), QStringLiteral("Nope"));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.last(), QStringLiteral("Style 'Nope' not found"));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Carbon"));
    EXPECT_EQ(list()->currentIndex(), -1); // saved at close as StyleIndex -1
    // The typed name stays in the edit field even though it matches no entry.
    EXPECT_EQ(list()->currentText(), QStringLiteral("Nope"));
}

// The order true, false, true checks setting the hint, clearing it and setting it again. Changing
// Qt window flags hides a shown window, so the visibility check catches a window that was not
// shown again.
TEST_F(StyleList, KeepFocusKeepsTheShownWindowOnTopUntilUnticked) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_FALSE(form->FormStyleCheckBox->isChecked());
    for (bool ticked : {true, false, true}) {
        SCOPED_TRACE(ticked);
        form->FormStyleCheckBox->setChecked(ticked);
        EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), ticked);
        EXPECT_TRUE(form->isVisible());
    }
}

} // namespace
