// The real console process: a quit signal closes it the normal way, so the
// close handler saves the settings; the restored window comes back at its
// stored size, centred on the monitor it was closed on.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "ConsoleProcess.h"
#include "RegistryFiles.h"

namespace {

using namespace RegistryFiles;

// Two monitors side by side: 1920x1080 on the left, 2560x1440 on the right.
const char* const kScreens = R"({"screens": [
  {"name": "Left", "x": 0, "y": 0, "width": 1920, "height": 1080,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "Right", "x": 1920, "y": 0, "width": 2560, "height": 1440,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

class QuitSignalTest : public ConsoleProcessTest<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        QFile screens(home.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
        screens.write(kScreens);
    }

    // Starts the console with its own settings folder; true once its window
    // has been shown (and so the signal handlers are in place).
    bool Start(const RegistryStore& settings) {
        return ConsoleProcessTest::Start(settings,
                                         QStringLiteral("offscreen:configfile=") +
                                             home.filePath(QStringLiteral("screens.json")));
    }

    RegistryStore Saved() {
        QFile file(home.filePath(QStringLiteral("VarnholmSystems/Zorvdesk.reg")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return RegistryStore::Parse(file.readAll());
    }
};

TEST_P(QuitSignalTest, SavesTheSettingsAndEndsNormally) {
    // Closed last on the right monitor at 1078 x 760.
    RegistryStore settings = Complete();
    SetDword(settings, "FormInfo", "Left", 3000);
    SetDword(settings, "FormInfo", "Top", 200);
    SetText(settings, "User_Info", "MyCall", QStringLiteral("DL1QS"));
    ASSERT_TRUE(Start(settings)) << stderrText.toStdString();
    // The process started from nothing: wipe the file to see the close write it.
    QFile::remove(home.filePath(QStringLiteral("VarnholmSystems/Zorvdesk.reg")));

    ASSERT_EQ(::kill(pid_t(console.processId()), GetParam()), 0);
    ASSERT_TRUE(console.waitForFinished(15000));
    stderrText += console.readAllStandardError();
    EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << stderrText.toStdString();
    EXPECT_EQ(console.exitCode(), 0) << stderrText.toStdString();

    const RegistryStore saved = Saved();
    const RegistryValue* call = saved.FindValue(SubKey("User_Info"), QStringLiteral("MyCall"));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(RegistryStore::StringFromData(call->data), QStringLiteral("DL1QS"));
    // The stored size holds (outer sizes count the design frame, whatever
    // frame the platform draws), and the window sits centred on the right
    // monitor, whose centre is (1920 + 1280, 720); the platform's own frame,
    // a few pixels narrower than the design's, shifts the corner a little.
    EXPECT_EQ(Dword(saved, "FormInfo", "Width"), 1078);
    EXPECT_EQ(Dword(saved, "FormInfo", "Height"), 760);
    EXPECT_NEAR(Dword(saved, "FormInfo", "Left") + 1078 / 2, 3200, 20);
    EXPECT_NEAR(Dword(saved, "FormInfo", "Top") + 760 / 2, 720, 20);
}

// The save fails (the settings folder has become a plain file): the close is
// refused, yet the signal still ends the console, with the error on
// standard error and an exit code that tells the signal.
TEST_P(QuitSignalTest, EndsEvenWhenTheSettingsCannotBeSaved) {
    ASSERT_TRUE(Start(Complete())) << stderrText.toStdString();
    const QString folder = home.filePath(QStringLiteral("VarnholmSystems"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    ASSERT_EQ(::kill(pid_t(console.processId()), GetParam()), 0);
    ASSERT_TRUE(console.waitForFinished(15000)) << "still running after the signal";
    stderrText += console.readAllStandardError();
    EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << stderrText.toStdString();
    EXPECT_EQ(console.exitCode(), 128 + GetParam()) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains("Failed to create key Software\\VarnholmSystems\\Zorvdesk"))
        << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains("could not be saved")) << stderrText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGTERM:
                                 return std::string("SIGTERM");
                             case SIGINT:
                                 return std::string("SIGINT");
                             default:
                                 return std::string("SIGHUP");
                             }
                         });

} // namespace
