// The save dialog as tests drive it: an installed chooser instead of the modal box.
#include <gtest/gtest.h>

#include "platform/controls/SaveDialog.h"

namespace {

TEST(SaveDialogTest, ChooserAnswerIsTheFileName) {
    TSaveDialog dialog(nullptr);
    TSaveDialog::SetChooser([] { return std::optional<QString>("/tmp/zorv-log.txt"); });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/zorv-log.txt");
    TSaveDialog::SetChooser({});
}

TEST(SaveDialogTest, CancelKeepsTheFileName) {
    TSaveDialog dialog(nullptr);
    dialog.FileName = "/tmp/earlier.txt";
    TSaveDialog::SetChooser([] { return std::optional<QString>(); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/earlier.txt");
    TSaveDialog::SetChooser({});
}

} // namespace
