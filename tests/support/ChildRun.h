#pragma once
// This test program started again as a child process, for a test that needs
// a process of its own: a locale or scale factor that Qt reads once at start,
// a session of its own. The child inherits this environment plus the
// variables given, which also tell it that it is the child.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <utility>

struct ChildRun {
    bool finished = false; // ended within the time given
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output; // standard output and error, as they came
};

// The GoogleTest filter that selects just the test now running.
QString CurrentTestFilter();

// Runs this program with "--gtest_filter=`filter`" and waits up to
// `timeoutMs` for it to end.
ChildRun RunThisProgram(const QString& filter,
                        const QList<std::pair<QString, QString>>& environment, int timeoutMs);

// Runs the current test again as a child with `environment` added, and
// expects it to end normally with the test passed.
void ExpectCurrentTestPassesInChild(const QList<std::pair<QString, QString>>& environment);

// Runs the current test again in a child process in which no file may grow
// past `bytes` (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write that would pass
// it fails with EFBIG as on a full quota) and reports the child's result:
// true in the parent, whose test then ends. In the child the limit is in force
// and the result is false: the test goes on.
bool RanUnderFileSizeLimit(long long bytes);
