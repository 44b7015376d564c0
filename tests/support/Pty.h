#pragma once
// A pseudo-terminal pair inside the test process: the code under test opens the
// slave by its path, the test plays the far end on the master.
#include <QString>
#include <string>

class Pty {
public:
    Pty();  // opens the pair; a failure fails the test that made it
    ~Pty(); // closes both ends
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // The slave's device path (/dev/pts/N), the name a serial port is opened by.
    QString SlavePath() const { return slavePath_; }

    // Writes to the master at once: the code under test receives it.
    void Write(const std::string& bytes);
    // Everything the code under test wrote that arrives within `timeoutMs`
    // (reads until the line stays quiet for `quietMs` after the first byte).
    std::string Read(int timeoutMs = 1000, int quietMs = 50);
    // Reads until `text` has arrived or `timeoutMs` passed; returns all read.
    std::string ReadUntil(const std::string& text, int timeoutMs = 2000);
    // Closes the master: for the slave's holder the device has gone away.
    void CloseMaster();
    bool MasterOpen() const { return master_ >= 0; }

private:
    int master_ = -1;
    int slave_ = -1; // held open so nothing is lost before the port opens
    QString slavePath_;
};
