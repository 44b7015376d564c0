#include "support/Pty.h"

#include <QElapsedTimer>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

Pty::Pty() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
        master_ = slave_ = -1;
        return;
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    slavePath_ = QString::fromLocal8Bit(name);
}

Pty::~Pty() {
    CloseMaster();
    if (slave_ >= 0)
        ::close(slave_);
}

void Pty::Write(const std::string& bytes) {
    ASSERT_GE(master_, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EAGAIN) {
            pollfd fd{master_, POLLOUT, 0};
            ::poll(&fd, 1, 100);
            continue;
        }
        ASSERT_GT(n, 0) << std::strerror(errno);
        done += static_cast<size_t>(n);
    }
}

std::string Pty::Read(int timeoutMs, int quietMs) {
    std::string got;
    if (master_ < 0)
        return got;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int left = static_cast<int>(timeoutMs - clock.elapsed());
        if (left <= 0)
            break;
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, got.empty() ? left : std::min(left, quietMs)) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::string Pty::ReadUntil(const std::string& text, int timeoutMs) {
    std::string got;
    QElapsedTimer clock;
    clock.start();
    while (got.find(text) == std::string::npos && master_ >= 0) {
        const int left = static_cast<int>(timeoutMs - clock.elapsed());
        if (left <= 0)
            break;
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, left) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

void Pty::CloseMaster() {
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}
