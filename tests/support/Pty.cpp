/*
 * Gives a test its end of a serial line: LineEnd wraps one non-blocking descriptor, fd_, with
 * Write, Read and ReadUntil, the last built from short Read calls. Pty fills fd_ with a raw
 * pseudo-terminal master and keeps the slave open beside it; DeviceLine opens an existing device
 * path. Open failures become test failures and leave fd_ at -1, so Read then returns empty and
 * Write fails its test.
 */
#include "support/Pty.h"

#include "SimPty.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
void SetNonBlocking(int fd) {
    // Keeps the descriptor's other flags and adds O_NONBLOCK, so a full buffer gives EAGAIN in
    // Write instead of blocking it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}
} // namespace

LineEnd::~LineEnd() {
    CloseEnd();
}

void LineEnd::CloseEnd() {
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 lets the base destructor's later CloseEnd, after CloseMaster or ~Pty, close
    // nothing a second time.
    fd_ = -1;
}

void LineEnd::Write(const std::string& bytes) {
    ASSERT_GE(fd_, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EAGAIN) {
            pollfd fd{fd_, POLLOUT, 0};
            ::poll(&fd, 1, 100);
            continue;
        }
        ASSERT_GT(n, 0) << std::strerror(errno);
        done += static_cast<size_t>(n);
    }
}

std::string LineEnd::Read(int timeoutMs, int quietMs) {
    std::string got;
    QElapsedTimer clock;
    clock.start();
    while (fd_ >= 0) {
        const int left = static_cast<int>(timeoutMs - clock.elapsed());
        if (left <= 0)
            break;
        pollfd fd{fd_, POLLIN, 0};
        // Before the first byte the wait covers all the time left; after it, at most quietMs. With
        // 1000 and 50, bytes at 10 ms followed by silence end the read near 60 ms.
        if (::poll(&fd, 1, got.empty() ? left : std::min(left, quietMs)) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::string LineEnd::ReadUntil(const std::string& text, int timeoutMs) {
    std::string got;
    QElapsedTimer clock;
    clock.start();
    while (got.find(text) == std::string::npos) {
        // A quiet time of 1 ms hands each chunk back at once, so `text` is looked for after every
        // arrival; an empty Read means the time ran out.
        const std::string more = Read(static_cast<int>(timeoutMs - clock.elapsed()), 1);
        if (more.empty())
            break;
        got += more;
    }
    return got;
}

Pty::Pty() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (OpenUnlockedPty(&fd_, &slave_, name, &raw) != 0) {
        ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
        fd_ = slave_ = -1;
        return;
    }
    SetNonBlocking(fd_);
    slavePath_ = QString::fromLocal8Bit(name);
}

Pty::~Pty() {
    CloseEnd();
    if (slave_ >= 0)
        ::close(slave_);
}

DeviceLine::DeviceLine(const QString& path) {
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << std::strerror(errno);
        return;
    }
    termios raw{};
    tcgetattr(fd_, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd_, TCSANOW, &raw);
}
