#pragma once
// The far end of a serial line in a test. Pty: a pseudo-terminal pair inside
// the test process, the code under test opens the slave by its path and the
// test plays the device on the master. DeviceLine: the test opens a device
// path itself (a simulator's pseudo-terminal) and plays the console.
#include <QString>
#include <string>

class LineEnd {
public:
    LineEnd(const LineEnd&) = delete;
    LineEnd& operator=(const LineEnd&) = delete;

    // Writes at once: the other side receives it.
    void Write(const std::string& bytes);
    // Everything that arrives within `timeoutMs`, ending early once the line
    // stays quiet for `quietMs` after the first byte.
    std::string Read(int timeoutMs = 1000, int quietMs = 50);
    // Reads until `text` has arrived or `timeoutMs` passed; returns all read.
    std::string ReadUntil(const std::string& text, int timeoutMs = 2000);
    bool IsOpen() const { return fd_ >= 0; }

protected:
    LineEnd() = default;
    ~LineEnd();
    void CloseEnd();
    int fd_ = -1;
};

class Pty : public LineEnd {
public:
    Pty(); // opens the pair in raw mode; a failure fails the test that made it
    ~Pty();

    // The slave's device path (/dev/pts/N), the name a serial port is opened by.
    QString SlavePath() const { return slavePath_; }
    // Closes the master: for the slave's holder the device has gone away.
    void CloseMaster() { CloseEnd(); }

private:
    int slave_ = -1; // held open so nothing is lost before the port opens
    QString slavePath_;
};

class DeviceLine : public LineEnd {
public:
    // Opens `path` in raw mode; a failure fails the test.
    explicit DeviceLine(const QString& path);
};
