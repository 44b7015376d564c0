// The radio simulator over its own pseudo-terminal, as the console meets it.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

#include "platform/serial/VaComm.h"
#include "platform/system/SystemClock.h"
#include "support/Pty.h"
#include "support/SimProcess.h"

namespace {

// What the radio answers in 300 ms: enough for any reply, short enough for
// silence to be cheap to prove.
std::string Ask(DeviceLine& line, const std::string& commands) {
    line.Write(commands);
    return line.Read(300);
}

struct Exchange {
    const char* what;
    QStringList args;
    std::string send;
    std::string reply;
};

void PrintTo(const Exchange& e, std::ostream* os) {
    *os << e.what;
}

class RadioSimExchangeTest : public ::testing::TestWithParam<Exchange> {};

TEST_P(RadioSimExchangeTest, AnswersLikeTheRadio) {
    const Exchange& e = GetParam();
    SimProcess radio("radiosim", e.args);
    DeviceLine line(radio.DevicePath());
    EXPECT_EQ(Ask(line, e.send), e.reply);
}

const QStringList kOn{"--on"};

INSTANTIATE_TEST_SUITE_P(
    Cases, RadioSimExchangeTest,
    ::testing::Values(
        Exchange{"OffAnswersPowerQuery", {}, "PS;", "PS0;"},
        Exchange{"OffIgnoresOtherCommands", {}, "ID;FA;RM0;TX;XX;", ""},
        Exchange{"OnAnswersPowerQuery", kOn, "PS;", "PS1;"},
        Exchange{"IdentifiesDefaultModel", kOn, "ID;", "ID0670;"},
        Exchange{"IdentifiesChosenModel", {"--on", "--model", "800"}, "ID;", "ID0800;"},
        Exchange{"SeveralCommandsInOneWrite", kOn, "FA;FB;", "FA014074000;FB007074000;"},
        Exchange{"SetsVfoA", kOn, "FA007074000;FA;FB;", "FA007074000;FB007074000;"},
        Exchange{"SetsVfoB", kOn, "FB050313000;FB;", "FB050313000;"},
        Exchange{"RefusesShortFrequency", kOn, "FA7074000;FA;", "?;FA014074000;"},
        Exchange{"EightDigitModel", {"--on", "--digits", "8"}, "FA;", "FA14074000;"},
        Exchange{"ReceivingReportsNoTransmit", kOn, "TX;", "TX0;"},
        Exchange{"TransmitIsSetAndCleared", kOn, "TX1;TX;TX0;TX;", "TX1;TX0;"},
        Exchange{"SupplyVoltageOnCommonScale", kOn, "RM8;", "RM8196;"},
        Exchange{"NoPowerOutWhileReceiving", kOn, "RM5;RM3;RM4;RM6;",
                 "RM5000;RM3000;RM4000;RM6000;"},
        Exchange{"AutoInfoAndClockAreSilent", kOn, "AI1;DT020250302;DT1081500;AI0;", ""},
        Exchange{"AutoInfoReportsFrequencyChange", kOn, "AI1;FA007074000;", "FA007074000;"},
        Exchange{"UnknownCommand", kOn, "XX;", "?;"}, Exchange{"UnknownMeter", kOn, "RM9;", "?;"},
        Exchange{"LowerCaseIsUnknown", kOn, "id;", "?;"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RadioSimTest, SwitchesOnAboutASecondAfterPs1) {
    SimProcess radio("radiosim");
    DeviceLine line(radio.DevicePath());
    line.Write("PS1;");
    const double sent = SimProcess::NowMs();
    EXPECT_EQ(Ask(line, "ID;"), ""); // still switching on
    std::string reply;
    double on = 0;
    while (SimProcess::NowMs() - sent < 3000) {
        reply = Ask(line, "PS;");
        if (reply == "PS1;") {
            on = SimProcess::NowMs();
            break;
        }
        EXPECT_EQ(reply, "PS0;");
    }
    ASSERT_EQ(reply, "PS1;");
    EXPECT_GT(on - sent, 700);
    EXPECT_EQ(Ask(line, "ID;"), "ID0670;");
    // Switched off again, it hears only the power switch.
    EXPECT_EQ(Ask(line, "PS0;ID;PS;"), "PS0;");
}

TEST(RadioSimTest, CommandSplitAcrossWritesIsAnsweredOnceWhole) {
    SimProcess radio("radiosim", {"--on"});
    DeviceLine line(radio.DevicePath());
    EXPECT_EQ(Ask(line, "F"), "");
    EXPECT_EQ(Ask(line, "A;F"), "FA014074000;");
    EXPECT_EQ(Ask(line, "B;"), "FB007074000;");
}

TEST(RadioSimTest, MetersMoveWithinTheirRanges) {
    SimProcess radio("radiosim", {"--on", "--model", "800"});
    DeviceLine line(radio.DevicePath());
    std::set<std::string> sMeter;
    for (int i = 0; i < 20; ++i) {
        const std::string reply = Ask(line, "RM0;");
        ASSERT_EQ(reply.size(), 7u) << reply;
        sMeter.insert(reply);
    }
    EXPECT_GT(sMeter.size(), 3u); // a live band, not a frozen needle
    const std::string vdd = Ask(line, "RM8;");
    ASSERT_EQ(vdd.size(), 7u);
    EXPECT_NEAR(std::stoi(vdd.substr(3, 3)), 207, 2); // 13.8 V on the FT-710's scale
    const std::string po = Ask(line, "TX1;RM5;RM0;");
    ASSERT_EQ(po.size(), 14u) << po;
    EXPECT_GT(std::stoi(po.substr(3, 3)), 150); // about 100 W out
    EXPECT_EQ(po.substr(7), "RM0000;");         // no signal strength while sending
}

TEST(RadioSimTest, TranscriptRecordsEveryCommandWithItsTime) {
    SimProcess radio("radiosim", {"--transcript"});
    DeviceLine line(radio.DevicePath());
    const double first = SimProcess::NowMs();
    line.Write("PS;ID;");
    QThread::msleep(200);
    const double second = SimProcess::NowMs();
    line.Write("line\nbreak;");
    QThread::msleep(100);
    const auto entries = radio.Transcript();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].command, "PS;");
    EXPECT_EQ(entries[1].command, "ID;");
    EXPECT_EQ(entries[2].command, "line\\x0Abreak;");
    EXPECT_NEAR(entries[0].ms, first, 50);
    EXPECT_NEAR(entries[2].ms, second, 50);
}

TEST(RadioSimTest, LinkNamesTheDeviceUntilTheSimulatorStops) {
    QTemporaryDir dir;
    const QString link = dir.filePath("radio-link");
    SimProcess linked("radiosim", {"--link", link, "--on"});
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), linked.DevicePath());
    {
        DeviceLine line(link);
        EXPECT_EQ(Ask(line, "ID;"), "ID0670;");
    }
    EXPECT_TRUE(linked.Stop()); // SIGTERM ends it cleanly
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

// The switch-on sequence as the console sends it: three "PS1;" with real
// blocking waits of 1200 ms and 100 ms between them. The radio must see them
// that far apart: bytes leave during the waits, not after them.
TEST(RadioSimTest, SwitchOnSequenceArrivesWithItsSpacing) {
    SimProcess radio("radiosim", {"--transcript"});
    TVaComm comm;
    comm.SetDeviceName(radio.DevicePath());
    comm.SetBaudrate(br38400);
    comm.Open();
    comm.WriteText("PS1;");
    Sleep(1200);
    comm.WriteText("PS1;");
    Sleep(100);
    comm.WriteText("PS1;");
    QThread::msleep(100);
    const auto entries = radio.Transcript();
    ASSERT_EQ(entries.size(), 3u);
    const double first = entries[1].ms - entries[0].ms;
    const double second = entries[2].ms - entries[1].ms;
    std::cout << "PS1; spacing seen by the radio: " << first << " ms, " << second << " ms\n";
    // Wide enough for a loaded machine; bytes held back until the waits end
    // would arrive together, 0 ms apart.
    EXPECT_NEAR(first, 1200, 150);
    EXPECT_NEAR(second, 100, 75);
}

} // namespace
