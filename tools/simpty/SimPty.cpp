/*
 * Implements the simulator's pseudo-terminal end and its process helpers. A pair is opened raw at
 * 38400 baud on a number no lock file claims, then the loop alternates Poll, which appends console
 * input, with Write or WriteSome, which push replies through the non-blocking master. Signal
 * handlers only set a flag, which Poll and the write calls check so the loop can end. Args marks
 * each argv item it hands out, so whatever remains can be reported.
 */
#include "SimPty.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

int OpenUnlockedPty(int* master, int* slave, char* name, const termios* mode) {
    constexpr int kTries = 32;
    // Locked pairs stay open while searching, so openpty cannot hand the same number back on the
    // next try.
    std::vector<int> held; // pairs whose number is still locked, kept until we have one
    int result = -1;
    for (int i = 0; i < kTries; ++i) {
        if (openpty(master, slave, name, mode, nullptr) != 0)
            break;
        std::string lock = std::string("/run/lock/LCK..") + name;
        // The 15 skipped characters are the prefix, so "/dev/pts/3" becomes
        // "/run/lock/LCK.._dev_pts_3".
        std::replace(lock.begin() + 15, lock.end(), '/', '_');
        if (::access(lock.c_str(), F_OK) != 0) {
            result = 0;
            break;
        }
        held.push_back(*master);
        held.push_back(*slave);
    }
    // The close calls below may change errno, so the caller keeps the openpty failure reason.
    const int saved = errno;
    for (int fd : held)
        ::close(fd);
    errno = saved;
    return result;
}

SimPty::SimPty() {
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B38400);
    char name[256] = {};
    if (OpenUnlockedPty(&master_, &slave_, name, &raw) != 0)
        throw SystemError("openpty");
    // Non-blocking, so a console that stops reading cannot hang Poll or Write, which handle EAGAIN
    // instead.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = name;
}

// link_ is set only after a successful symlink, so a path that was never created is not removed.
SimPty::~SimPty() {
    if (!link_.empty())
        ::unlink(link_.c_str());
    ::close(master_);
    ::close(slave_);
}

void SimPty::Link(const std::string& path) {
    struct stat st {};
    // lstat does not follow the link, so a dangling old symlink is still found and replaced.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            throw std::runtime_error(path + " exists and is not a symlink");
        ::unlink(path.c_str());
    }
    if (::symlink(slavePath_.c_str(), path.c_str()) != 0)
        throw SystemError("symlink " + path);
    link_ = path;
}

void SimPty::Announce() const {
    std::printf("%s\n", slavePath_.c_str());
    std::fflush(stdout);
}

bool SimPty::Poll(std::string& into, int timeoutMs) {
    if (StopRequested())
        return false;
    pollfd fd{master_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR)
            throw SystemError("poll");
        // A stop signal interrupts poll with EINTR, and the loop ends without reading.
        return !StopRequested();
    }
    if (ready > 0 && (fd.revents & POLLIN)) {
        char buffer[1024];
        // At most 1024 bytes per call; the rest is taken on the next Poll.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            into.append(buffer, static_cast<size_t>(n));
    }
    return !StopRequested();
}

void SimPty::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw SystemError("write");
        // Nobody reads the port: its buffer is full. Wait a little, as a
        // radio's UART would, but never hang on a stop request.
        if (StopRequested())
            return;
        // Waits up to 100 ms for buffer room, then retries the write.
        pollfd fd{master_, POLLOUT, 0};
        ::poll(&fd, 1, 100);
    }
}

size_t SimPty::WriteSome(std::string_view bytes, int timeoutMs) {
    if (bytes.empty() || StopRequested())
        return 0;
    pollfd fd{master_, POLLOUT, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return 0;
    // Exactly one write, so the count may be less than bytes.size().
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno != EAGAIN && errno != EINTR)
        throw SystemError("write");
    return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t SimPty::Unread() const {
    int count = 0;
    // FIONREAD on the slave counts the bytes queued for whoever reads the console's side.
    return ::ioctl(slave_, FIONREAD, &count) == 0 && count > 0 ? static_cast<size_t>(count) : 0;
}

void SimPty::DropUnread() {
    ::tcflush(slave_, TCIFLUSH);
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // A failed write then reports an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() {
    return stopRequested != 0;
}

double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 12 s and 345678000 ns give 12345.678.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// argv[0] is skipped, and used_ marks each item once it is taken.
Args::Args(int argc, char** argv) : items_(argv + 1, argv + argc), used_(items_.size(), false) {}

bool Args::Flag(std::string_view name) {
    for (size_t i = 0; i < items_.size(); ++i) {
        // Only the first unused match is taken, so a repeated flag stays in Unused.
        if (!used_[i] && items_[i] == name) {
            used_[i] = true;
            return true;
        }
    }
    return false;
}

std::optional<std::string> Args::Value(std::string_view name) {
    // A name in the last position has no value after it, so it is not taken and stays in Unused.
    for (size_t i = 0; i + 1 < items_.size(); ++i) {
        if (!used_[i] && items_[i] == name) {
            used_[i] = used_[i + 1] = true;
            return items_[i + 1];
        }
    }
    return std::nullopt;
}

std::vector<std::string> Args::Unused() const {
    std::vector<std::string> rest;
    for (size_t i = 0; i < items_.size(); ++i)
        if (!used_[i])
            rest.push_back(items_[i]);
    return rest;
}
