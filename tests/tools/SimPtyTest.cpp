// Pseudo-terminal numbers are reused at once: a new pair must never be one
// whose serial-port lock file from its last holder is still in place.
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "SimPty.h"

namespace {

std::string LockFileOf(std::string path) {
    std::replace(path.begin(), path.end(), '/', '_');
    return "/run/lock/LCK.." + path;
}

TEST(OpenUnlockedPty, PassesOverANumberWhoseLockIsStillInPlace) {
    // Take a number, leave a lock file behind for it as a closing port would
    // for a moment, and give the number back.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string locked = name;
    const std::string lock = LockFileOf(locked);
    {
        QFile file(QString::fromStdString(lock));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << lock;
        file.write("99999999\n");
    }
    ::close(master);
    ::close(slave);

    char fresh[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    const int result = OpenUnlockedPty(&master, &slave, fresh, &raw);
    ::unlink(lock.c_str());
    ASSERT_EQ(result, 0);
    EXPECT_NE(std::string(fresh), locked);
    ::close(master);
    ::close(slave);
}

} // namespace
