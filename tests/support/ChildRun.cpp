/*
 * Lets a gtest test re-run itself in a child copy of this executable, filtered to just that test,
 * with extra environment variables, and expect it to pass. RanUnderFileSizeLimit tells parent from
 * child by an environment variable: the child caps its file size and runs the body, while the
 * parent spawns the child and skips the body.
 */
#include "support/ChildRun.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

QString CurrentTestFilter() {
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    // Builds "Suite.Name", a gtest filter that matches only the running test.
    return QStringLiteral("%1.%2").arg(QLatin1String(self->test_suite_name()),
                                       QLatin1String(self->name()));
}

ChildRun RunThisProgram(const QString& filter,
                        const QList<std::pair<QString, QString>>& environment, int timeoutMs) {
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    // Given pairs override inherited variables of the same name.
    for (const auto& [name, value] : environment)
        childEnvironment.insert(name, value);
    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter});
    ChildRun run;
    // False when timeoutMs elapses before the child exits.
    run.finished = child.waitForFinished(timeoutMs);
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = child.readAll();
    return run;
}

void ExpectCurrentTestPassesInChild(const QList<std::pair<QString, QString>>& environment) {
    const ChildRun child = RunThisProgram(CurrentTestFilter(), environment, 120000);
    const std::string output = child.output.toStdString();
    EXPECT_TRUE(child.finished) << output;
    EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode, 0) << output;
    // Checks that the filter matched exactly one test, since zero tests also exits 0.
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << output;
}

bool RanUnderFileSizeLimit(long long bytes) {
    constexpr const char* kLimitChild = "ZORV_TEST_FILE_SIZE_LIMIT";
    if (qEnvironmentVariableIsSet(kLimitChild)) {
        // Ignoring SIGXFSZ makes writes past the limit fail instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        limit.rlim_cur = rlim_t(bytes);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        return false;
    }
    ExpectCurrentTestPassesInChild({{kLimitChild, QString::number(bytes)}});
    // True tells the caller the child already ran the body.
    return true;
}
