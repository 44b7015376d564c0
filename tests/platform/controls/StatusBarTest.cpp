// Status bar panels: fixed widths, texts by index.
#include <QLabel>
#include <gtest/gtest.h>

#include "platform/controls/StatusBar.h"

namespace {

// Each panel is a QLabel child whose current, minimum and maximum widths all equal the width given
// to AddPanel.
TEST(StatusBarTest, PanelsKeepTheirWidthsAndTexts) {
    TStatusBar bar;
    bar.AddPanel(150, "Yaesu: Inactive");
    bar.AddPanel(150, "GPS: Inactive");
    bar.AddPanel(250, "Time Sync Status");
    bar.AddPanel(150, "Time Sync Count");
    ASSERT_EQ(bar.PanelCount(), 4);
    EXPECT_EQ(bar.PanelText(2), "Time Sync Status");
    bar.SetPanelText(0, "Yaesu: /dev/pts/3 Active");
    EXPECT_EQ(bar.PanelText(0), "Yaesu: /dev/pts/3 Active");
    EXPECT_EQ(bar.PanelText(1), "GPS: Inactive");
    // The third label found is taken to be the third panel added, the 250-pixel one.
    const QList<QLabel*> labels = bar.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels[2]->width(), 250);
    EXPECT_EQ(labels[2]->minimumWidth(), 250);
    EXPECT_EQ(labels[2]->maximumWidth(), 250);
}

// Indexes 4 and -1 lie outside the single panel: setting them changes nothing, and reading one
// gives an empty string.
TEST(StatusBarTest, IndexOutsideThePanelsIsIgnored) {
    TStatusBar bar;
    bar.AddPanel(150, "a");
    bar.SetPanelText(4, "b");
    bar.SetPanelText(-1, "b");
    EXPECT_EQ(bar.PanelText(4), "");
    EXPECT_EQ(bar.PanelText(0), "a");
}

} // namespace
