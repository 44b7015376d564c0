// The radio link in real time against the simulated transceiver on a
// pseudo-terminal: the waits are real, and the simulator's transcript tells
// when each command reached the radio.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

#include "CatFixture.h"
#include "platform/controls/AdvPanel.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/StatusBar.h"
#include "platform/instruments/VrLevelBar.h"
#include "platform/system/Timer.h"
#include "support/SimProcess.h"
#include "support/TextInk.h"

namespace {
class CatRadioSimTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        clock.realSleep = true;
        form->DbgYaesuLogCheckBox->setChecked(true);
    }
    void Open(const SimProcess& radio) {
        form->SerialComPortCombo->setEditText(radio.DevicePath());
        form->BaudRateCombo->setCurrentIndex(br38400);
        form->OpenCatPort();
    }
    // Runs the window's events until `done` holds or `timeoutMs` passed.
    template <class Done> bool RunUntil(Done done, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < timeoutMs) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
};

// Index of the first `command` at or after `from`; -1 when none.
int Find(const std::vector<TranscriptEntry>& t, const std::string& command, size_t from = 0) {
    for (size_t i = from; i < t.size(); ++i) {
        if (t[i].command == command)
            return int(i);
    }
    return -1;
}

double Gap(const std::vector<TranscriptEntry>& t, int a, int b) {
    return t[b].ms - t[a].ms;
}

// The time between two commands reaching the radio is the window's wait, give
// or take scheduling: a wait never comes much early, but a busy machine (tests
// run in parallel) can make it come late.
::testing::AssertionResult GapAbout(const std::vector<TranscriptEntry>& t, int a, int b,
                                    double ms) {
    const double gap = Gap(t, a, b);
    const double early = std::max(15.0, ms / 10);
    const double late = std::max(150.0, ms / 3);
    if (gap >= ms - early && gap <= ms + late)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << t[a].command << " to " << t[b].command << ": " << gap << " ms, expected about " << ms;
}

// The commands of entries from..from+count-1, as far as the transcript reaches.
std::vector<std::string> CommandsFrom(const std::vector<TranscriptEntry>& t, size_t from,
                                      size_t count) {
    std::vector<std::string> commands;
    for (size_t i = from; i < t.size() && i < from + count; ++i)
        commands.push_back(t[i].command);
    return commands;
}

TEST_F(CatRadioSimTest, Ft991FromSwitchOnToPolling) {
    SimProcess radio("radiosim", {"--model", "670", "--transcript"});
    ASSERT_FALSE(radio.DevicePath().isEmpty());
    Open(radio);
    ASSERT_TRUE(form->CatSerComm->Active());
    ASSERT_TRUE(RunUntil([&] { return form->windowTitle().endsWith("  [FT-991]"); }, 4000))
        << form->windowTitle().toStdString();
    EXPECT_EQ(form->RigEdit->Text(), "FT-991");
    EXPECT_EQ(form->CatPollTimer->Interval(), 250);
    EXPECT_TRUE(form->CatPollTimer->Enabled());

    // Polling: each tick's "PS1;" answer brings a fresh S-meter reading.
    std::set<int> bars;
    RunUntil(
        [&] {
            bars.insert(form->VrLevelBar1->Position());
            return bars.size() >= 4;
        },
        3000);
    EXPECT_GE(bars.size(), 3u) << "the S-meter bar moves";
    EXPECT_EQ(form->VFO_A_Field->text(), "14.074.000");
    EXPECT_EQ(form->VFO_B_Field->text(), "7.074.000");

    const std::vector<TranscriptEntry> t = radio.Transcript();
    // Switching on, the power probe, and the start-up queries its "PS1;"
    // answer brings (the radio is on one second after the first "PS1;").
    ASSERT_EQ(CommandsFrom(t, 0, 7),
              (std::vector<std::string>{"PS1;", "PS1;", "PS1;", "PS;", "ID;", "AI1;", "RM0;"}));
    EXPECT_TRUE(GapAbout(t, 0, 1, 1200));
    EXPECT_TRUE(GapAbout(t, 1, 2, 100));
    EXPECT_TRUE(GapAbout(t, 2, 3, 1000));
    EXPECT_TRUE(GapAbout(t, 4, 5, 25));
    EXPECT_TRUE(GapAbout(t, 5, 6, 25));
    // Then the FT-991's burst, a full interval after the identification.
    const int burst = Find(t, "FA;", 7);
    ASSERT_GE(burst, 0);
    EXPECT_GE(Gap(t, 6, burst), 200);
    EXPECT_EQ(CommandsFrom(t, size_t(burst), 10),
              (std::vector<std::string>{"FA;", "FB;", "RM3;", "RM4;", "RM5;", "RM6;", "RM7;",
                                        "RM8;", "TX;", "PS;"}));
    const int nextBurst = Find(t, "FA;", size_t(burst) + 1);
    ASSERT_GE(nextBurst, 0);
    EXPECT_GE(Gap(t, burst, nextBurst), 250);

    ClearLog();
    const QString name = radio.DevicePath();
    form->SerialResetButtonClick();
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Yaesu:  Inactive");
    EXPECT_TRUE(LogTexts().contains("Yaesu: " + name + " closed."));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CatRadioSimTest, Ft710PolledOneCommandPerTick) {
    SimProcess radio("radiosim", {"--model", "800", "--on", "--transcript"});
    ASSERT_FALSE(radio.DevicePath().isEmpty());
    Open(radio);
    ASSERT_TRUE(RunUntil([&] { return form->windowTitle().endsWith("  [FT-710]"); }, 4000));
    EXPECT_EQ(form->CatPollTimer->Interval(), 200);
    // After the probe's start-up queries ("... RM0;"): one whole cycle, the
    // start-up queries its "PS;" brought, and the first command of the next.
    const std::vector<std::string> cycle = {"FA;",  "FB;", "RM3;", "RM4;", "RM5;", "RM6;", "RM7;",
                                            "RM8;", "TX;", "PS;",  "ID;",  "AI1;", "RM0;", "RM3;"};
    RunUntil(
        [&] {
            const std::vector<TranscriptEntry> t = radio.Transcript();
            const int first = Find(t, "RM0;");
            return first >= 0 && t.size() >= first + 1 + cycle.size();
        },
        5000);
    const std::vector<TranscriptEntry> t = radio.Transcript();
    const int first = Find(t, "RM0;");
    ASSERT_GE(first, 0);
    ASSERT_EQ(CommandsFrom(t, size_t(first) + 1, cycle.size()), cycle);
    EXPECT_TRUE(GapAbout(t, first + 1, first + 2, 25)) << "FA; and FB; 25 ms apart";
    EXPECT_TRUE(GapAbout(t, first + 3, first + 4, 200)) << "one command per 200 ms tick";
    // The identification that the cycle's "PS;" brought restarts the timer;
    // then the cycle's silent last step, the next cycle's step 0 (no VFOs this
    // time) and its "RM3;", three ticks on.
    EXPECT_TRUE(GapAbout(t, first + 13, first + 14, 600));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// An FT-991 tuned to 70 cm from the command entry: VFO A shows the whole
// frequency in its field, the leading digit included.
TEST_F(CatRadioSimTest, Ft991On70cmShowsTheWholeFrequency) {
    SimProcess radio("radiosim", {"--model", "670"});
    ASSERT_FALSE(radio.DevicePath().isEmpty());
    Open(radio);
    ASSERT_TRUE(RunUntil([&] { return form->windowTitle().endsWith("  [FT-991]"); }, 4000));
    form->LabeledEdit1->SetText("FA432100000;");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return form->VFO_A_Field->text() == "432.100.000"; }, 3000))
        << form->VFO_A_Field->text().toStdString();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QImage panel = form->AdvPanel1->grab().toImage();
    auto* vfo = static_cast<TLabel*>(form->VFO_A_Field);
    const TLabel::TDrawnText drawn = vfo->DrawnText();
    EXPECT_EQ(drawn.Text.toStdString(), "432.100.000");
    EXPECT_TRUE(ShowsWhole(panel, vfo->geometry(), drawn.Font, QColor(0, 255, 0), drawn.Text,
                           vfo->alignment()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}
} // namespace
