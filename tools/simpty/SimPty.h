#pragma once
// The device end of a simulator: it owns a pseudo-terminal pair, announces the
// slave's path on the first line of stdout (the name the console opens) and can
// publish it under a stable symlink, removed again when the simulator stops.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct termios;

// Opens a pseudo-terminal pair whose slave no serial port holds a lock for. A
// number just given back can be handed out again while its last holder is
// still removing its lock file in /run/lock, and a port opened on it then
// fails as busy. Returns 0, or -1 with errno set, like openpty().
int OpenUnlockedPty(int* master, int* slave, char* name, const termios* mode);

class SimPty {
public:
    // Opens the pair in raw mode (no echo: the simulator must never read back
    // its own replies). Throws std::runtime_error on failure.
    SimPty();
    ~SimPty(); // removes the link, closes both ends
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    // Points `path` at the slave; an old symlink there is replaced, anything
    // else is left alone and reported. Throws std::runtime_error on failure.
    void Link(const std::string& path);
    // Prints the slave path as the first stdout line and flushes.
    void Announce() const;

    // Waits up to `timeoutMs` for input and appends it to `into`; false when
    // a stop was requested. A console that closes and reopens the port is
    // normal: the simulator keeps the line.
    bool Poll(std::string& into, int timeoutMs);
    // Writes all of `bytes` to the console's side.
    void Write(std::string_view bytes);
    // Writes what fits of `bytes` once there is room, waiting at most
    // `timeoutMs` for it; returns the count written (0 on time-out or stop).
    size_t WriteSome(std::string_view bytes, int timeoutMs);
    // Bytes written but not yet read by the console (none while it has the
    // port closed: they wait in the line).
    size_t Unread() const;
    // Drops what the console has not read, as an unattended serial line loses it.
    void DropUnread();

private:
    int master_ = -1;
    int slave_ = -1; // held open so the line survives the console closing it
    std::string slavePath_;
    std::string link_;
};

// Installs SIGTERM/SIGINT handlers that ask the main loop to stop.
void InstallStopHandlers();
bool StopRequested();

// Milliseconds on the monotonic clock (the clock std::chrono::steady_clock and
// the tests' own timers read), with microsecond resolution.
double MonotonicMs();

// Command-line reading: "--name value" pairs and "--flag" switches.
class Args {
public:
    Args(int argc, char** argv);
    bool Flag(std::string_view name);
    std::optional<std::string> Value(std::string_view name);
    // Anything not taken by Flag/Value; the tool reports it as unknown.
    std::vector<std::string> Unused() const;

private:
    std::vector<std::string> items_;
    std::vector<bool> used_;
};
