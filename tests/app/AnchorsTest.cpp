// Edge anchoring: what each combination of edges does when the parent grows.
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Anchors.h"
#include "platform/controls/Memo.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "support/FormFixture.h"

namespace {

struct PlaceCase {
    int anchors;
    QRect expected; // the design rect 10,20 100x50 in a parent grown by 30x40
};

class AnchorPlace : public ::testing::TestWithParam<PlaceCase> {};

// Worked through Place: the parent grows by 30 in width and 40 in height. Left with right gives
// width 100+30=130. Right without left moves x to 10+30=40 and keeps the width. Top with bottom
// gives height 50+40=90. Bottom without top moves y to 20+40=60.
TEST_P(AnchorPlace, KeepsTheDistanceToEveryAnchoredEdge) {
    const QRect design(10, 20, 100, 50);
    EXPECT_EQ(TAnchors::Place(design, GetParam().anchors, QSize(200, 200), QSize(230, 240)),
              GetParam().expected);
}

// Each row is one anchor set and the rect Place must return for it.
INSTANTIATE_TEST_SUITE_P(
    Edges, AnchorPlace,
    ::testing::Values(PlaceCase{akLeft | akTop, {10, 20, 100, 50}},
                      PlaceCase{akLeft | akTop | akRight, {10, 20, 130, 50}},
                      PlaceCase{akLeft | akTop | akBottom, {10, 20, 100, 90}},
                      PlaceCase{akLeft | akBottom, {10, 60, 100, 50}},
                      PlaceCase{akRight | akBottom, {40, 60, 100, 50}},
                      PlaceCase{akLeft | akRight | akBottom, {10, 60, 130, 50}},
                      PlaceCase{akLeft | akTop | akRight | akBottom, {10, 20, 130, 90}}));

class WindowAnchors : public FormFixture {};

// The Terminal tab is made current so CommLog and its buttons are laid out on the page that is
// shown.
TEST_F(WindowAnchors, TabsLogAndButtonsFollowTheWindowHeight) {
    form->PageControl1->setCurrentWidget(form->Terminal);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    struct Step {
        QSize client;
        int dh; // height change against the design
    };
    // The tallest and the smallest client area the size limits allow, then
    // back to the design.
    const Step steps[] = {{{1064, 761}, 112}, {{1059, 636}, -13}, {{1064, 649}, 0}};
    // dh is the client height minus the design height 649: 761 gives 112, 636 gives -13, and 649
    // gives 0.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dh);
        form->resize(step.client);
        // The short wait runs pending events, so the resize has been handled before any geometry
        // is read.
        QTest::qWait(10);
        // The tabs stretch by dh and User3_Button moves down by dh, so the gap of 568-(104+453)=11
        // below the tabs is kept at every height.
        EXPECT_EQ(form->PageControl1->geometry(), QRect(8, 104, 1036, 453 + step.dh));
        EXPECT_EQ(form->User3_Button->geometry(), QRect(450, 568 + step.dh, 125, 30));
        // CommLog, inside the Terminal page, grows by the same dh as the tabs. Its two buttons
        // move with its bottom edge, keeping the gap of 367-(91+270)=6.
        EXPECT_EQ(form->CommLog->geometry(), QRect(231, 91, 626, 270 + step.dh));
        EXPECT_EQ(form->ClrMemoButton->geometry(), QRect(231, 367 + step.dh, 250, 39));
        EXPECT_EQ(form->SaveLogButton->geometry(), QRect(607, 367 + step.dh, 250, 39));
        // RevGeoButton must neither move nor resize at any of the three heights.
        EXPECT_EQ(form->RevGeoButton->geometry(), QRect(86, 376, 75, 25));
    }
}

} // namespace
