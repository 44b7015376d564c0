// The power button and the five user command buttons.
#include <QCheckBox>
#include <QTest>

#include "CatFixture.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/instruments/VrLevelBar.h"
#include "platform/instruments/VrMeter.h"
#include "platform/instruments/VrPowerButton.h"
#include "platform/system/Timer.h"

namespace {
class PowerButtonTest : public CatPortFixture {};

// The ID0670; reply picks a model, and the two RM replies move the meters off zero so that resting
// them is visible. Clicking the lit button turns it off, sends PS0; as one write with no wait, and
// stops the poll timer.
TEST_F(PowerButtonTest, SwitchingOffSendsPs0StopsPollAndRestsTheMeters) {
    form->ProcessCatReply("ID0670;");
    form->ProcessCatReply("RM5200;");
    form->ProcessCatReply("RM0128;");
    form->PwrButton->SetActive(true);
    ClearLog();
    QTest::mouseClick(form->PwrButton, Qt::LeftButton);
    EXPECT_FALSE(form->PwrButton->Active());
    EXPECT_EQ(Sent(), QStringList({"PS0;"}));
    EXPECT_EQ(pty.Read(500, 50), "PS0;");
    EXPECT_FALSE(form->CatPollTimer->Enabled());
    EXPECT_EQ(form->PO_Meter->Position(), 0);
    EXPECT_EQ(form->VrLevelBar1->Position(), 0);
    EXPECT_TRUE(clock.sleeps.empty());
}

// Clicking the dark button writes PS1; three times, with 1200 ms and 100 ms sleeps between the
// writes. It then restarts the poll timer at 1000 ms whatever interval it had, so the next tick
// sends only the PS; probe.
TEST_F(PowerButtonTest, SwitchingOnRunsThePowerOnSequenceAndTheProbe) {
    form->PwrButton->SetActive(false);
    form->CatPollTimer->SetEnabled(false);
    form->CatPollTimer->SetInterval(250);
    ClearLog();
    QTest::mouseClick(form->PwrButton, Qt::LeftButton);
    EXPECT_TRUE(form->PwrButton->Active());
    EXPECT_EQ(Sent(), QStringList({"PS1;", "PS1;", "PS1;"}));
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{1200, 100}));
    EXPECT_TRUE(form->CatPollTimer->Enabled());
    EXPECT_EQ(form->CatPollTimer->Interval(), 1000);
    ClearLog();
    form->CatPollTimerTimer();
    EXPECT_EQ(Sent(), QStringList({"PS;"}));
}

// With the port closed, the three PS1; writes leave no log line. The sleeps and the switch to the
// 1000 ms probe still happen.
TEST_F(PowerButtonTest, SwitchingOnWithThePortClosedStillWaitsAndStartsTheProbe) {
    form->SerialResetButtonClick();
    form->PwrButton->SetActive(false);
    ClearLog();
    clock.sleeps.clear();
    // The click handler chooses on or off from the button's state after the click, so the state is
    // set first, as a mouse click leaves it. In the next test an inactive button takes the off
    // path.
    form->PwrButton->SetActive(true);
    form->PwrButtonClick();
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{1200, 100}));
    EXPECT_EQ(form->CatPollTimer->Interval(), 1000);
    EXPECT_TRUE(form->CatPollTimer->Enabled());
}

// Switching off stops the poll timer. The next radio reply, here the ID reply, starts it again.
TEST_F(PowerButtonTest, PollRestsAfterSwitchingOffUntilARadioReplyStartsIt) {
    form->PwrButton->SetActive(false);
    form->PwrButtonClick();
    EXPECT_FALSE(form->CatPollTimer->Enabled());
    form->ProcessCatReply("ID0670;");
    EXPECT_TRUE(form->CatPollTimer->Enabled());
}

// ---- user buttons -------------------------------------------------------------

class UserButtonTest : public CatPortFixture {
protected:
    // Index 0 is the first user button, so Member(i) belongs to User(i+1)_Button.
    TForm1::UserButtonMember Member(int i) const { return form->UserButtons()[size_t(i)]; }
};

// Each of the five members ties one button to its own check box, caption edit and command edit, in
// order.
TEST_F(UserButtonTest, FamilyListsEachMembersOwnControls) {
    const auto members = form->UserButtons();
    const QString names[5][4] = {
        {"User1_Button", "Usr1_CheckBox", "Usr1_ButtonCaptionEdit", "Usr1_ButtonCommandEdit"},
        {"User2_Button", "Usr2_CheckBox", "Usr2_ButtonCaptionEdit", "Usr2_ButtonCommandEdit"},
        {"User3_Button", "Usr3_CheckBox", "Usr3_ButtonCaptionEdit", "Usr3_ButtonCommandEdit"},
        {"User4_Button", "Usr4_CheckBox", "Usr4_ButtonCaptionEdit", "Usr4_ButtonCommandEdit"},
        {"User5_Button", "Usr5_CheckBox", "Usr5_ButtonCaptionEdit", "Usr5_ButtonCommandEdit"},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(members[i].Button->objectName(), names[i][0]);
        EXPECT_EQ(members[i].CheckBox->objectName(), names[i][1]);
        EXPECT_EQ(members[i].CaptionEdit->objectName(), names[i][2]);
        EXPECT_EQ(members[i].CommandEdit->objectName(), names[i][3]);
    }
}

// Buttons 2 to 5 start hidden. Ticking the box shows the button with its caption edit's text, and
// a click sends the command edit's text as one write. The far end of the pty then holds the four
// commands in order. The first button has an empty design command and is covered by the next test.
TEST_F(UserButtonTest, TickingShowTheButtonWithTheCaptionEditsText) {
    const QString designCaptions[5] = {"USER 1", "QRP", "Med Pwr", "Night View", "Day View"};
    const QString designCommands[5] = {"", "PC005;", "PC050;", "DA06060606;", "DA12121212;"};
    for (int i = 1; i < 5; ++i) {
        const auto m = Member(i);
        ASSERT_TRUE(m.Button->isHidden());
        m.CheckBox->setChecked(true); // the box's click handler runs on every change
        EXPECT_FALSE(m.Button->isHidden()) << i;
        EXPECT_EQ(m.Button->Caption(), designCaptions[i]) << i;
        ClearLog();
        QTest::mouseClick(m.Button, Qt::LeftButton);
        EXPECT_EQ(Sent(), QStringList({designCommands[i]})) << i;
    }
    EXPECT_EQ(pty.Read(500, 50), "PC005;PC050;DA06060606;DA12121212;");
}

// An empty command still logs one empty sent line but puts no byte on the port.
TEST_F(UserButtonTest, EmptyCommandGivesAnEmptySentLineAndNoWrite) {
    const auto m = Member(0);
    m.CheckBox->setChecked(true);
    ClearLog();
    form->User1_ButtonClick();
    EXPECT_EQ(Sent(), QStringList({""}));
    EXPECT_EQ(pty.Read(200, 50), "");
}

// Editing the caption updates a hidden button at once, and showing the button keeps that caption.
TEST_F(UserButtonTest, CaptionEditOfAHiddenButtonShowsOnceTheButtonIs) {
    const auto m = Member(2);
    m.CaptionEdit->SetText("Tune");
    EXPECT_TRUE(m.Button->isHidden());
    EXPECT_EQ(m.Button->Caption(), "Tune");
    m.CheckBox->setChecked(true);
    EXPECT_FALSE(m.Button->isHidden());
    EXPECT_EQ(m.Button->Caption(), "Tune");
}

// Unticking hides the button but leaves its caption as the edit last set it.
TEST_F(UserButtonTest, UntickingHidesAndKeepsTheCaption) {
    const auto m = Member(3);
    m.CheckBox->setChecked(true);
    m.CaptionEdit->SetText("Dim");
    m.CheckBox->setChecked(false);
    EXPECT_TRUE(m.Button->isHidden());
    EXPECT_EQ(m.Button->Caption(), "Dim");
}

// The fifth button's design caption differs from its caption edit's design text, Day View. It
// holds until a handler copies the edit over.
TEST_F(UserButtonTest, DesignCaptionStandsUntilABoxOrEditHandlerRuns) {
    EXPECT_EQ(Member(4).Button->Caption(), "USR 5");
}

// The command edit's text goes out as one write and is not split at its semicolons.
TEST_F(UserButtonTest, SeveralCommandsInOneTextGoOutInOneWrite) {
    const auto m = Member(1);
    m.CommandEdit->SetText("FA;FB;");
    form->User2_ButtonClick();
    EXPECT_EQ(Sent(), QStringList({"FA;FB;"}));
    EXPECT_EQ(pty.Read(500, 50), "FA;FB;");
}

// With the port closed, a user button logs nothing at all, not even the sent line.
TEST_F(UserButtonTest, ClosedPortDropsTheCommandSilently) {
    form->SerialResetButtonClick();
    ClearLog();
    form->User3_ButtonClick();
    EXPECT_TRUE(LogLines().isEmpty());
}
} // namespace
