// The radio serial link on a pseudo-terminal: opening, closing, sending and
// cutting the radio's input into replies.
#include <QLabel>
#include <QPushButton>
#include <QTime>

#include "CatFixture.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/StatusBar.h"
#include "platform/system/Timer.h"

namespace {
// Milliseconds of the day in a log line's time stamp ("20250302_08:00:01.200 Z ...").
int StampMs(const QString& line) {
    // Index 9 skips the eight-digit date and its underscore, leaving the 12-character time, so
    // 08:00:01.200 gives 8*3600000 + 1000 + 200 = 28801200 ms.
    return QTime::fromString(line.mid(9, 12), QStringLiteral("HH:mm:ss.zzz"))
        .msecsSinceStartOfDay();
}

class CatPortOpenTest : public FormFixture {
protected:
    // No port is opened here: each test picks its own. Logging is ticked and the log emptied
    // first, so LogTexts() holds only lines the test itself causes, including the open's PS1;
    // commands.
    void SetUp() override {
        FormFixture::SetUp();
        form->DbgYaesuLogCheckBox->setChecked(true);
        ClearLog();
    }
    void ChoosePort(const QString& name, int baudIndex) {
        form->SerialComPortCombo->setEditText(name);
        form->BaudRateCombo->setCurrentIndex(baudIndex);
    }
    // Open, only RESET is usable and the port, baud and flow-control choices are locked; closed,
    // the reverse holds.
    void ExpectControlsLocked(bool open) {
        EXPECT_EQ(form->SerialResetButton->isEnabled(), open);
        EXPECT_EQ(form->SerialComPortCombo->isEnabled(), !open);
        EXPECT_EQ(form->BaudRateCombo->isEnabled(), !open);
        EXPECT_EQ(form->FlowCtrlCheckBox->isEnabled(), !open);
    }
    QString Panel0() const { return form->StatusBar1->PanelText(0); }
    Pty pty;
};

TEST_F(CatPortOpenTest, OpenSwitchesRadioOnThenResetCloses) {
    const QString name = pty.SlavePath();
    EXPECT_EQ(Panel0(), "Yaesu: Inactive");
    ExpectControlsLocked(false);
    ChoosePort(name, br9600);
    form->SerialComPortComboChange();

    ASSERT_TRUE(form->CatSerComm->Active());
    EXPECT_EQ(Panel0(), "YAESU: " + name + " Active");
    ExpectControlsLocked(true);
    EXPECT_EQ(LogTexts(), QStringList({"Yaesu: " + name + " opened.", "PS1;", "PS1;", "PS1;"}));
    // The recorded sleeps match the stamp gaps checked below: 1200 ms between the first and second
    // PS1; and 100 ms between the second and third.
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{1200, 100}));
    EXPECT_EQ(pty.Read(500, 50), "PS1;PS1;PS1;");
    // The power probe: one "PS;" a second until the radio identifies itself.
    EXPECT_TRUE(form->CatPollTimer->Enabled());
    EXPECT_EQ(form->CatPollTimer->Interval(), 1000);
    const QStringList lines = LogLines();
    // Index 0 holds the "opened." line, indexes 1 to 3 the three PS1; commands whose stamps are
    // compared.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(StampMs(lines[2]) - StampMs(lines[1]), 1200);
    EXPECT_EQ(StampMs(lines[3]) - StampMs(lines[2]), 100);

    ClearLog();
    clock.sleeps.clear();
    form->SerialResetButtonClick();
    EXPECT_FALSE(form->CatSerComm->Active());
    // Closing by RESET leaves two spaces after "Yaesu:", unlike the single space before the first
    // open, and the exact comparison depends on that.
    EXPECT_EQ(Panel0(), "Yaesu:  Inactive");
    ExpectControlsLocked(false);
    EXPECT_EQ(LogTexts(), QStringList({"Yaesu: " + name + " closed."}));
    // Closing records one 300 ms sleep and writes only the "closed." line.
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{300}));

    // The poll timer keeps running; its commands are dropped without a trace.
    EXPECT_TRUE(form->CatPollTimer->Enabled());
    ClearLog();
    // Calling the timer handler directly with the port closed shows the poll is dropped before
    // anything is logged.
    form->CatPollTimerTimer();
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(CatPortOpenTest, NoBaudEntryChosenOpensAtTheRateTheComboShows) {
    // Index -1 leaves no entry selected; the open still succeeds and the port reports br4800.
    ChoosePort(pty.SlavePath(), -1);
    form->OpenCatPort();
    ASSERT_TRUE(form->CatSerComm->Active());
    EXPECT_EQ(form->CatSerComm->Baudrate(), br4800);
}

TEST_F(CatPortOpenTest, EveryListedRateOpens) {
    // Walks each enumerated rate from br110 to br256000 on the same pty, pressing RESET after each
    // open so the next OpenCatPort starts from a closed port.
    for (int index = br110; index <= br256000; ++index) {
        ChoosePort(pty.SlavePath(), index);
        form->OpenCatPort();
        // VaBaudrateNames is indexed by the enum value, so a failure names the rate that did not
        // open.
        ASSERT_TRUE(form->CatSerComm->Active()) << VaBaudrateNames[size_t(index)];
        EXPECT_EQ(form->CatSerComm->Baudrate(), TVaBaudrate(index));
        form->SerialResetButtonClick();
    }
}

TEST_F(CatPortOpenTest, UserDefinedRateIsNeverSetSoThePortStaysClosed) {
    // brUser is never applied, so the open fails with the same single log line as a missing device
    // and the controls stay unlocked.
    ChoosePort(pty.SlavePath(), brUser);
    form->OpenCatPort();
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_EQ(LogTexts(), QStringList({"Unable to open Yaesu COM port"}));
    EXPECT_EQ(Panel0(), "Yaesu: Inactive");
    ExpectControlsLocked(false);
}

TEST_F(CatPortOpenTest, MissingPortIsLoggedOnceAndChangesNothing) {
    // errors staying empty shows the missing device is reported only by the one log line.
    ChoosePort("/dev/zorv-no-such-port", br9600);
    form->SerialComPortComboChange();
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_EQ(LogTexts(), QStringList({"Unable to open Yaesu COM port"}));
    EXPECT_EQ(Panel0(), "Yaesu: Inactive");
    ExpectControlsLocked(false);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CatPortOpenTest, FailedOpenIsASystemLineEvenWithRadioLoggingOff) {
    form->DbgYaesuLogCheckBox->setChecked(false);
    // An empty port name fails too, and its failure line is written even though radio logging was
    // switched off.
    ChoosePort("", br9600);
    form->OpenCatPort();
    EXPECT_EQ(LogTexts(), QStringList({"Unable to open Yaesu COM port"}));
}

TEST_F(CatPortOpenTest, FlowControlOpensAPortWithoutModemLines) {
    form->FlowCtrlCheckBox->setChecked(true);
    ChoosePort(pty.SlavePath(), br38400);
    form->OpenCatPort();
    EXPECT_TRUE(form->CatSerComm->Active());
}

TEST_F(CatPortOpenTest, BaudChoiceTakesEffectAtTheNextOpen) {
    form->BaudRateCombo->setCurrentIndex(br19200);
    // With the port closed, a baud change is stored on the port object only: no open and no log
    // line follow.
    form->BaudRateComboChange();
    EXPECT_EQ(form->CatSerComm->Baudrate(), br19200);
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(CatPortOpenTest, PortListRefillKeepsTheTypedName) {
    form->SerialComPortCombo->setEditText("my-radio");
    // Refilling the list must not overwrite the edit text the operator typed.
    form->SerialComPortComboDropDown();
    EXPECT_EQ(form->SerialComPortCombo->currentText(), "my-radio");
    QStringList items;
    for (int i = 0; i < form->SerialComPortCombo->count(); ++i)
        items << form->SerialComPortCombo->itemText(i);
    // An unchanged count after a second refill shows the list is replaced rather than appended to.
    form->SerialComPortComboDropDown();
    EXPECT_EQ(form->SerialComPortCombo->count(), items.size()) << "refilled, not appended";
    EXPECT_FALSE(form->CatSerComm->Active()) << "refilling is not a choice";
}

// ---- sending ---------------------------------------------------------------

class CatSendTest : public CatPortFixture {};

TEST_F(CatSendTest, CommandEntryGoesOutExactlyAsTypedInOneWrite) {
    form->LabeledEdit1->SetText("FA;FB;");
    // Sent() holds only this command, and the edit keeps its text after sending.
    form->Button1Click();
    EXPECT_EQ(Sent(), QStringList({"FA;FB;"}));
    EXPECT_EQ(pty.Read(500, 50), "FA;FB;");
    EXPECT_EQ(form->LabeledEdit1->Text(), "FA;FB;");
}

TEST_F(CatSendTest, NothingIsAddedOrTrimmed) {
    form->LabeledEdit1->SetText(" fa ");
    form->Button1Click();
    EXPECT_EQ(Sent(), QStringList({" fa "}));
    EXPECT_EQ(pty.Read(500, 50), " fa ");
}

TEST_F(CatSendTest, EmptyCommandIsLoggedAndWritesNothing) {
    form->LabeledEdit1->SetText("");
    form->Button1Click();
    // An empty command still produces a Sent line with empty text, while the shorter 200 ms read
    // finds nothing on the line.
    EXPECT_EQ(Sent(), QStringList({""}));
    EXPECT_EQ(pty.Read(200, 50), "");
}

TEST_F(CatSendTest, ClosedPortSendsAndLogsNothing) {
    form->SerialResetButtonClick();
    ClearLog();
    form->LabeledEdit1->SetText("FA;");
    form->Button1Click();
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(pty.Read(200, 50), "");
}

TEST_F(CatSendTest, RadioLoggingOffStillSends) {
    form->DbgYaesuLogCheckBox->setChecked(false);
    form->SendCatCommand("TX;");
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(pty.Read(500, 50), "TX;");
}

TEST_F(CatSendTest, WriteFailureIsLoggedAsASentLineAndTheCallerGoesOn) {
    // More than the port's output buffer holds in one text cannot be written.
    const std::string tooLong(3000, 'A');
    form->SendCatCommand(tooLong);
    form->SendCatCommand("PS;");
    // Three Sent lines are expected: the 3000-byte attempt, a non-empty line for the failed write
    // that differs from the text, then PS;, showing the next call still works.
    const QStringList sent = Sent();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].size(), 3000);
    EXPECT_NE(sent[1], QString::fromStdString(tooLong));
    EXPECT_FALSE(sent[1].isEmpty());
    EXPECT_EQ(sent[2], "PS;");
    EXPECT_TRUE(errors.isEmpty());
}

// ---- receiving ----------------------------------------------------------------

class CatReceiveTest : public CatPortFixture {};

TEST_F(CatReceiveTest, TwoRepliesInOneReadAreLoggedAndDispatchedInOrder) {
    // Both replies arrive in one read, yet each is logged and applied in arrival order, FA to VFO
    // A and FB to VFO B.
    ASSERT_TRUE(Receive("FA014074000;FB007074000;", [&] { return Received().size() == 2; }));
    EXPECT_EQ(Received(), QStringList({"FA014074000;", "FB007074000;"}));
    EXPECT_EQ(form->VFO_A_Field->text(), "14.074.000");
    EXPECT_EQ(form->VFO_B_Field->text(), "7.074.000");
}

TEST_F(CatReceiveTest, PartialReplyWaitsForTheRestInALaterEvent) {
    // CatRxBuffer holds the unterminated tail between events; nothing is logged or applied until
    // the semicolon arrives, so VFO A still shows 0.000.000.
    ASSERT_TRUE(Receive("FA0140", [&] { return CatRxBuffer == "FA0140"; }));
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(form->VFO_A_Field->text(), "0.000.000");
    ASSERT_TRUE(Receive("74000;", [&] { return Received().size() == 1; }));
    EXPECT_EQ(Received(), QStringList({"FA014074000;"}));
    EXPECT_EQ(form->VFO_A_Field->text(), "14.074.000");
    EXPECT_TRUE(CatRxBuffer.empty());
}

TEST_F(CatReceiveTest, LeadingEmptyReplyIsDroppedWithoutALine) {
    // The leading ';' ends an empty reply that is discarded silently; ID0670; then sets
    // RadioModelId to 670.
    ASSERT_TRUE(Receive(";ID0670;", [&] { return Received().size() == 1; }));
    EXPECT_EQ(Received(), QStringList({"ID0670;"}));
    EXPECT_EQ(RadioModelId, 670);
}

TEST_F(CatReceiveTest, InputWithoutSemicolonStaysAndLogsNothing) {
    ASSERT_TRUE(Receive("FA014", [&] { return CatRxBuffer == "FA014"; }));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(CatReceiveTest, EndlessInputWithoutSemicolonIsBounded) {
    // Twenty feeds of 1000 bytes: the wait target min(fed, 4096) grows 1000, 2000, 3000, 4000,
    // then stays 4096 from the fifth feed on, and the buffer ends at exactly 4096 bytes.
    const std::string noise(1000, 'n');
    size_t fed = 0;
    for (int i = 0; i < 20; ++i) {
        fed += noise.size();
        ASSERT_TRUE(
            Receive(noise, [&] { return CatRxBuffer.size() >= std::min<size_t>(fed, 4096); }));
    }
    EXPECT_EQ(CatRxBuffer.size(), 4096u);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(CatReceiveTest, PartialReplyLeftAtResetJoinsTheFirstInputAfterReopening) {
    // The tail FB0070 survives RESET and the reopen; once the open's PS1; bytes are drained and
    // the log cleared, 74000; completes FB007074000;.
    ASSERT_TRUE(Receive("FB0070", [&] { return CatRxBuffer == "FB0070"; }));
    form->SerialResetButtonClick();
    OpenPort();
    pty.Read(500, 20);
    ClearLog();
    ASSERT_TRUE(Receive("74000;", [&] { return Received().size() == 1; }));
    EXPECT_EQ(Received(), QStringList({"FB007074000;"}));
    EXPECT_EQ(form->VFO_B_Field->text(), "7.074.000");
}

TEST_F(CatReceiveTest, RepliesAreDispatchedWithRadioLoggingOffToo) {
    form->DbgYaesuLogCheckBox->setChecked(false);
    // With logging off, completion is judged by the emptied buffer and the updated VFO A field
    // instead of by Received().
    ASSERT_TRUE(Receive("FA007074000;", [&] {
        return CatRxBuffer.empty() && form->VFO_A_Field->text() == "7.074.000";
    }));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(CatReceiveTest, ReceivedLineComesBeforeTheLinesItsHandlingWrites) {
    // A PS1; reply sends the start-up queries ID;, AI1; and RM0; with two 25 ms sleeps between
    // them, all logged after the received line.
    ASSERT_TRUE(Receive("PS1;", [&] { return Received().size() == 1; }));
    EXPECT_EQ(LogTexts(), QStringList({"PS1;", "ID;", "AI1;", "RM0;"}));
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{25, 25}));
}
} // namespace
