#pragma once
// Runs one of our simulators (tools/radiosim, tools/nmeafeed) for a test: starts
// it, waits for the device path it announces, and stops it when the test ends.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

struct TranscriptEntry {
    double ms;           // monotonic time of the command's ";" (see NowMs)
    std::string command; // with its ";"
};

class SimProcess {
public:
    // Starts ZORV_TOOLS_DIR/<tool>/<tool> with `args` and waits up to 5 s for
    // the device path; a failure fails the test and leaves DevicePath empty.
    // "--transcript" with no file after it is given a file in a private
    // temporary folder, which Transcript() then reads.
    explicit SimProcess(const QString& tool, QStringList args = {});
    ~SimProcess(); // stops the tool (SIGTERM, then SIGKILL)
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const QString& DevicePath() const { return devicePath_; }
    bool Running() const { return process_.state() == QProcess::Running; }
    // Asks the tool to stop and waits for it; true when it ended cleanly.
    bool Stop();
    // Waits for the tool to end by itself; true when it did, cleanly.
    bool WaitFinished(int timeoutMs);
    // A file name inside this simulator's private temporary folder.
    QString TempPath(const QString& name) const { return dir_.filePath(name); }
    // What the tool wrote to stderr so far.
    QString Errors();

    // The commands recorded so far in the transcript given with --transcript.
    std::vector<TranscriptEntry> Transcript() const;
    static std::vector<TranscriptEntry> ReadTranscript(const QString& path);
    // Now on the clock of the transcript's time stamps (CLOCK_MONOTONIC, ms).
    static double NowMs();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString devicePath_;
    QString transcript_;
};
