/*
 * Starts a simulator tool as a child QProcess, takes the device path from the first line it
 * prints, and later ends it or waits for it to end. dir_ is a private temporary folder that can
 * hold the transcript file, whose lines ReadTranscript parses into time-stamped commands. The
 * destructor calls Stop, so a running tool is ended along with its SimProcess.
 */
#include "support/SimProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <ctime>
#include <gtest/gtest.h>

SimProcess::SimProcess(const QString& tool, QStringList args) {
    const qsizetype t = args.indexOf(QStringLiteral("--transcript"));
    if (t >= 0) {
        if (t + 1 >= args.size() || args[t + 1].startsWith(QStringLiteral("--")))
            args.insert(t + 1, dir_.filePath(QStringLiteral("transcript.txt")));
        transcript_ = args[t + 1];
    }
    const QString program = QStringLiteral(ZORV_TOOLS_DIR "/%1/%1").arg(tool);
    process_.setProgram(program);
    process_.setArguments(args);
    process_.start();
    if (!process_.waitForStarted(5000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString() << ": "
                      << process_.errorString().toStdString();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // Stops on the first complete line, after 5 s, or as soon as the tool has exited.
    while (!process_.canReadLine() && waited.elapsed() < 5000 && Running())
        process_.waitForReadyRead(100);
    if (!process_.canReadLine()) {
        ADD_FAILURE() << tool.toStdString() << " announced no device: " << Errors().toStdString();
        return;
    }
    devicePath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
}

SimProcess::~SimProcess() {
    Stop();
}

bool SimProcess::Stop() {
    if (!Running())
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    process_.terminate();
    if (process_.waitForFinished(3000))
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    // Reached only when SIGTERM did not end the tool within 3 s; a killed tool counts as unclean.
    process_.kill();
    process_.waitForFinished(1000);
    return false;
}

bool SimProcess::WaitFinished(int timeoutMs) {
    if (Running() && !process_.waitForFinished(timeoutMs))
        return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString SimProcess::Errors() {
    // Reading drains the buffer, so each call returns only what arrived since the previous one.
    return QString::fromLocal8Bit(process_.readAllStandardError());
}

std::vector<TranscriptEntry> SimProcess::Transcript() const {
    return ReadTranscript(transcript_);
}

std::vector<TranscriptEntry> SimProcess::ReadTranscript(const QString& path) {
    std::vector<TranscriptEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        std::string line = file.readLine().toStdString();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // "<ms> <command>": the command is everything after the first blank.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        // The time is parsed from the digits before the first blank and the command keeps any
        // later blanks: "1234.5 PS;" gives 1234.5 and "PS;".
        entries.push_back({std::stod(line.substr(0, blank)), line.substr(blank + 1)});
    }
    return entries;
}

double SimProcess::NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
