// The radio link in real time against the simulated transceiver on a
// pseudo-terminal: the waits are real, and the simulator's transcript tells
// when each command reached the radio.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <set>

#include "CatFixture.h"
#include "platform/LabeledEdit.h"
#include "platform/StatusBar.h"
#include "platform/Timer.h"
#include "platform/VrLevelBar.h"
#include "support/SimProcess.h"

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
    // Switching on: three "PS1;", 1200 ms and 100 ms apart.
    ASSERT_GE(t.size(), 4u);
    ASSERT_EQ(t[0].command, "PS1;");
    ASSERT_EQ(t[1].command, "PS1;");
    ASSERT_EQ(t[2].command, "PS1;");
    EXPECT_NEAR(Gap(t, 0, 1), 1200, 100);
    EXPECT_NEAR(Gap(t, 1, 2), 100, 60);
    // The power probe one second later; the radio is on by then.
    ASSERT_EQ(t[3].command, "PS;");
    EXPECT_NEAR(Gap(t, 2, 3), 1000, 150);
    // Its "PS1;" answer: the start-up queries, 25 ms apart.
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t[4].command, "ID;");
    EXPECT_EQ(t[5].command, "AI1;");
    EXPECT_EQ(t[6].command, "RM0;");
    EXPECT_NEAR(Gap(t, 4, 5), 25, 20);
    EXPECT_NEAR(Gap(t, 5, 6), 25, 20);
    // Then the FT-991's burst, a full interval after the identification.
    const int burst = Find(t, "FA;", 7);
    ASSERT_GE(burst, 0);
    EXPECT_GE(Gap(t, 6, burst), 200);
    const std::vector<std::string> burstCommands = {"FA;",  "FB;",  "RM3;", "RM4;", "RM5;",
                                                    "RM6;", "RM7;", "RM8;", "TX;",  "PS;"};
    ASSERT_GE(t.size(), burst + burstCommands.size());
    for (size_t i = 0; i < burstCommands.size(); ++i)
        EXPECT_EQ(t[burst + i].command, burstCommands[i]) << i;
    const int nextBurst = Find(t, "FA;", size_t(burst) + 1);
    ASSERT_GE(nextBurst, 0);
    EXPECT_GE(Gap(t, burst, nextBurst), 250);
    EXPECT_LE(Gap(t, burst, nextBurst), 600);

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
    ASSERT_GE(t.size(), first + 1 + cycle.size());
    for (size_t i = 0; i < cycle.size(); ++i)
        EXPECT_EQ(t[first + 1 + i].command, cycle[i]) << i;
    EXPECT_NEAR(Gap(t, first + 1, first + 2), 25, 20) << "FA; and FB; 25 ms apart";
    EXPECT_NEAR(Gap(t, first + 3, first + 4), 200, 60) << "one command per 200 ms tick";
    // The identification that the cycle's "PS;" brought restarts the timer;
    // then the cycle's silent last step, the next cycle's step 0 (no VFOs this
    // time) and its "RM3;", three ticks on.
    EXPECT_NEAR(Gap(t, first + 13, first + 14), 600, 100);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}
} // namespace
