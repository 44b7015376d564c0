// The radio link as operators meet it: a port name typed in a terminal
// session, a radio switched off while the console runs, a peer that floods
// the line, a burst of power-state replies.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "CatFixture.h"
#include "cat/ReplyFramer.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/StatusBar.h"
#include "platform/system/Timer.h"
#include "support/ChildRun.h"
#include "support/SimProcess.h"

namespace {

std::string Str(const QStringList& lines) {
    return lines.join(u'\n').toStdString();
}

// Set in the child process that runs a test inside a session of its own.
constexpr const char* kSessionChild = "ZORV_TEST_OWN_SESSION";

// Runs the current test again in a child process (a process that may start
// a session of its own and take a terminal as its controlling terminal) and
// reports the child's result. False in the child itself: the test goes on.
bool RanInOwnSession() {
    if (qEnvironmentVariableIsSet(kSessionChild))
        return false;
    const ChildRun child =
        RunThisProgram(CurrentTestFilter(), {{kSessionChild, QStringLiteral("1")}}, 60000);
    const std::string output = child.output.toStdString();
    EXPECT_TRUE(child.finished);
    EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode, 0) << output;
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << output;
    return true;
}

class CatPortNameTest : public FormFixture {};

// Started from a terminal (as "make run" does), the partial names "tty" and
// "/dev/tty" lead to that terminal. Typing a serial port's name key by key
// must neither write the power-on commands into it nor lock the port choice.
TEST_F(CatPortNameTest, TypedNamesNeverOpenTheControllingTerminal) {
    if (RanInOwnSession())
        return;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0) << std::strerror(errno);
    // A session of its own (or already its leader, when started by setsid).
    if (::setsid() < 0) {
        ASSERT_EQ(::getsid(0), ::getpid()) << std::strerror(errno);
    }
    ASSERT_EQ(::ioctl(slave, TIOCSCTTY, 0), 0) << std::strerror(errno);
    // The hazard is real: /dev/tty now is this terminal.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0) << std::strerror(errno);
    ::close(tty);

    form->DbgYaesuLogCheckBox->setChecked(true);
    ClearLog();
    UserTypes(form->SerialComPortCombo, QStringLiteral("/dev/ttyUSB0"));
    UserTypes(form->GpsSerPortCombo, QStringLiteral("/dev/ttyUSB0"));
    // The terminal by its own name is no serial port either.
    for (const char* own : {static_cast<const char*>(name), "tty"}) {
        form->SerialComPortCombo->setEditText(QString::fromLocal8Bit(own));
        form->SerialComPortComboChange();
        form->GpsSerPortCombo->setEditText(QString::fromLocal8Bit(own));
        form->GpsSerPortComboChange();
    }

    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_FALSE(form->GpsSerComm->Active());
    EXPECT_TRUE(form->SerialComPortCombo->isEnabled());
    EXPECT_TRUE(form->GpsSerPortCombo->isEnabled());
    // One failed open per keystroke of "/dev/ttyUSB0" and per own name.
    const QStringList log = LogTexts();
    EXPECT_EQ(log.count(QStringLiteral("Unable to open Yaesu COM port")), 14) << Str(log);
    EXPECT_EQ(log.count(QStringLiteral("Unable to open GPS COM port")), 14) << Str(log);
    EXPECT_EQ(log.size(), 28) << Str(log);
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Yaesu: Inactive");
    // Nothing reached the terminal.
    pollfd fd{master, POLLIN, 0};
    EXPECT_EQ(::poll(&fd, 1, 200), 0);

    // A pseudo-terminal that is not the program's own is a serial line.
    Pty radio;
    form->SerialComPortCombo->setEditText(radio.SlavePath());
    form->SerialComPortComboChange();
    EXPECT_TRUE(form->CatSerComm->Active());
    EXPECT_EQ(radio.Read(500, 50), "PS1;PS1;PS1;");
    // Closing the terminal hangs up the session it leads: that is this one.
    std::signal(SIGHUP, SIG_IGN);
    ::close(slave);
    ::close(master);
}

// The radio switched off (its far end gone) while the console runs: the port
// closes, but it stays the operator's choice for the next start. "RESET" is
// the operator giving it up.
class CatUnplugTest : public FormFixture {
protected:
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("yaesu"));
};

TEST_F(CatUnplugTest, RadioGoneWhileRunningIsReopenedAtTheNextStart) {
    {
        SimProcess radio(QStringLiteral("radiosim"), {QStringLiteral("--link"), link});
        ASSERT_FALSE(radio.DevicePath().isEmpty());
        form->SerialComPortCombo->setEditText(link);
        form->BaudRateCombo->setCurrentIndex(br38400);
        form->FlowCtrlCheckBox->setChecked(true);
        form->SerialComPortComboChange();
        ASSERT_TRUE(form->CatSerComm->Active());
        ASSERT_TRUE(radio.Stop());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->CatSerComm->Active(); }, 3000));
    }
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Yaesu:  Inactive");
    EXPECT_TRUE(LogTexts().contains("Yaesu: " + link + " closed."));

    // Switched on again before the console starts again.
    SimProcess radio(QStringLiteral("radiosim"), {QStringLiteral("--link"), link});
    ASSERT_FALSE(radio.DevicePath().isEmpty());
    CloseAndRestart();
    EXPECT_TRUE(form->CatSerComm->Active());
    EXPECT_EQ(form->SerialComPortCombo->currentText(), link);
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), int(br38400));
    EXPECT_TRUE(form->FlowCtrlCheckBox->isChecked());
    EXPECT_TRUE(LogTexts().contains("Yaesu: " + link + " opened."));

    // Given up with "RESET": the next start opens nothing.
    form->SerialResetButtonClick();
    CloseAndRestart();
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_EQ(form->SerialComPortCombo->currentText(), "<sel port>");
    EXPECT_FALSE(form->FlowCtrlCheckBox->isChecked());
}

// A peer that writes replies as fast as the line takes them (a replayed log,
// a bridge gone wild) must leave the window working: the poll timer keeps
// ticking and its polls reach the line.
using CatFloodTest = FormFixture;

TEST_F(CatFloodTest, RadioFloodLeavesThePollTimerTicking) {
    SimProcess flood(
        QStringLiteral("floodpeer"),
        {QStringLiteral("--text"), QStringLiteral("FA014074000;"), QStringLiteral("--transcript")});
    ASSERT_FALSE(flood.DevicePath().isEmpty());
    form->SerialComPortCombo->setEditText(flood.DevicePath());
    form->BaudRateCombo->setCurrentIndex(br38400);
    form->SerialComPortComboChange();
    ASSERT_TRUE(form->CatSerComm->Active());
    int ticks = 0;
    const auto poll = form->CatPollTimer->OnTimer;
    form->CatPollTimer->OnTimer = [&] {
        ++ticks;
        poll();
    };
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    timer.start(100);

    QTest::qWait(2500);
    std::printf("[ measured ] longest gap between 100 ms ticks during the flood: %lld ms\n",
                static_cast<long long>(longestGap));

    EXPECT_GE(ticks, 2);
    int polls = 0;
    for (const TranscriptEntry& entry : flood.Transcript())
        polls += entry.command == "PS;";
    EXPECT_GE(polls, 2);
    EXPECT_EQ(form->VFO_A_Field->text(), "14.074.000");
    EXPECT_FALSE(LogTexts().filter(QStringLiteral("Radio input too fast: ")).isEmpty());
    form->SerialResetButtonClick();
    EXPECT_FALSE(form->CatSerComm->Active());
}

// The radio answers each "PS1;" of the power-on sequence, often all in one
// read; a peer may send a thousand. The start-up queries and their 50 ms of
// waits run once for the event.
struct PowerBurstCase {
    const char* name;
    int replies;
    bool flood; // more than an event handles
};

void PrintTo(const PowerBurstCase& c, std::ostream* os) {
    *os << c.name;
}

class CatPowerBurstTest : public CatPortFixture,
                          public ::testing::WithParamInterface<PowerBurstCase> {};

TEST_P(CatPowerBurstTest, StartupQueriesRunOncePerEvent) {
    const PowerBurstCase& c = GetParam();
    std::string burst;
    for (int i = 0; i < c.replies; ++i)
        burst += "PS1;";
    pty.Write(burst);
    QThread::msleep(50); // the whole burst waits in the line: one read
    form->CatSerCommRxChar();

    EXPECT_EQ(Sent(), (QStringList{"ID;", "AI1;", "RM0;"}));
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{25, 25}));
    EXPECT_EQ(pty.Read(500, 50), "ID;AI1;RM0;");
    // Every reply is handled or counted in the event's one alert line.
    const QStringList alerts = Alerts();
    ASSERT_EQ(alerts.size(), c.flood ? 1 : 0);
    qsizetype dropped = 0;
    if (c.flood) {
        ASSERT_TRUE(alerts[0].startsWith("Radio input too fast: ")) << alerts[0].toStdString();
        ASSERT_TRUE(alerts[0].endsWith(" replies dropped"));
        dropped = alerts[0].section(u' ', 4, 4).toLongLong();
        EXPECT_GE(dropped, c.replies - 2 * qsizetype(CatRepliesPerRead));
    }
    EXPECT_EQ(Received().size() + dropped, c.replies);
    EXPECT_TRUE(form->CatPollTimer->Enabled());

    // The next event runs them again, as a later "PS1;" answer to a poll does.
    pty.Write("PS1;");
    QThread::msleep(50);
    form->CatSerCommRxChar();
    EXPECT_EQ(Sent().size(), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatPowerBurstTest,
                         ::testing::Values(PowerBurstCase{"PowerOnAnswers", 3, false},
                                           PowerBurstCase{"Flood", 1024, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
