#pragma once
// The real console program in a process of its own, over a settings folder of
// the test's: for what only a whole process shows (quit signals, exit codes).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class RegistryStore;

// Writes `settings` as the registry file under `configHome` and starts the
// console there with `platform` as its Qt platform. True once its window has
// first been exposed, and so its quit-signal handlers are in place; what the
// console wrote to standard error meanwhile is added to `stderrText`.
bool StartConsole(QProcess& console, QByteArray& stderrText, const QString& configHome,
                  const RegistryStore& settings,
                  const QString& platform = QStringLiteral("offscreen"));

// A test of the console process: its settings folder, what it writes to
// standard error, and a kill at the end of the test if it is still running.
template <class Param> class ConsoleProcessTest : public ::testing::TestWithParam<Param> {
protected:
    bool Start(const RegistryStore& settings,
               const QString& platform = QStringLiteral("offscreen")) {
        return StartConsole(console, stderrText, home.path(), settings, platform);
    }

    void TearDown() override {
        if (console.state() != QProcess::NotRunning) {
            console.kill();
            console.waitForFinished(5000);
        }
    }

    QTemporaryDir home;
    QProcess console;
    QByteArray stderrText;
};
