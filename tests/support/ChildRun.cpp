#include "support/ChildRun.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

QString CurrentTestFilter() {
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("%1.%2").arg(QLatin1String(self->test_suite_name()),
                                       QLatin1String(self->name()));
}

ChildRun RunThisProgram(const QString& filter,
                        const QList<std::pair<QString, QString>>& environment, int timeoutMs) {
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        childEnvironment.insert(name, value);
    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter});
    ChildRun run;
    run.finished = child.waitForFinished(timeoutMs);
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = child.readAll();
    return run;
}
