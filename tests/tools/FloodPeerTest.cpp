// The flooding peer: its text over and over, escapes turned into line ends,
// as much as asked for, and every command the console sends recorded.
#include <QThread>
#include <gtest/gtest.h>
#include <string>

#include "support/Pty.h"
#include "support/SimProcess.h"

namespace {

TEST(FloodPeerTest, RepeatsItsTextWithLineEndsAndRecordsCommands) {
    SimProcess flood(QStringLiteral("floodpeer"),
                     {QStringLiteral("--text"), QStringLiteral("$GPTXT,1*00\\r\\n"),
                      QStringLiteral("--bytes"), QStringLiteral("26000"),
                      QStringLiteral("--transcript")});
    ASSERT_FALSE(flood.DevicePath().isEmpty());
    DeviceLine console(flood.DevicePath());
    console.Write("PS;FA;");
    std::string got;
    for (int i = 0; i < 50 && got.size() < 26000; ++i)
        got += console.Read(200, 100);
    // 26000 bytes: 2000 whole units of 13, nothing more.
    ASSERT_EQ(got.size(), 26000u);
    for (std::size_t at = 0; at < got.size(); at += 13)
        ASSERT_EQ(got.substr(at, 13), "$GPTXT,1*00\r\n") << at;
    EXPECT_EQ(console.Read(300, 100), "");

    std::vector<TranscriptEntry> transcript;
    for (int i = 0; i < 50 && transcript.size() < 2; ++i) {
        QThread::msleep(20);
        transcript = flood.Transcript();
    }
    ASSERT_EQ(transcript.size(), 2u);
    EXPECT_EQ(transcript[0].command, "PS;");
    EXPECT_EQ(transcript[1].command, "FA;");
    EXPECT_TRUE(flood.Stop());
}

} // namespace
