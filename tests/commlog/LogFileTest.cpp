// The saved log's bytes and the all-or-nothing file write.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "commlog/LogFile.h"

namespace {

struct BytesCase {
    QStringList lines;
    QByteArray expected;
};

class LogFileBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(LogFileBytesTest, EndsEveryLineWithCrLf) {
    EXPECT_EQ(LogFileBytes(GetParam().lines), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LogFileBytesTest,
                         ::testing::Values(BytesCase{{}, ""}, BytesCase{{""}, "\r\n"},
                                           BytesCase{{"a", "b"}, "a\r\nb\r\n"},
                                           BytesCase{{"a", "", "c"}, "a\r\n\r\nc\r\n"},
                                           BytesCase{{QStringLiteral("Caf\u00e9")},
                                                     QStringLiteral("Caf\u00e9").toLocal8Bit() +
                                                         "\r\n"}));

TEST(SaveLogFile, CreatesAndReplacesWholeFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveLogFile(path, "first\r\n");
    SaveLogFile(path, "2\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("2\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
}

TEST(SaveLogFile, NamesTheFullPathInItsError) {
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    try {
        SaveLogFile(QStringLiteral("missing/log.txt"), "x");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                  QStringLiteral("Cannot create file \"%1/missing/log.txt\". No such file or "
                                 "directory")
                      .arg(QDir(dir.path()).canonicalPath()));
    }
    QDir::setCurrent(cwd);
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct stat Stat(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// A replace keeps the old file's mode; a file with more than one name is
// written where it is, so every name sees the new log and it stays one file.
TEST(SaveLogFile, KeepsModeAndHardLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveLogFile(path, "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    SaveLogFile(path, "new\r\n");
    EXPECT_EQ(Stat(path).st_mode & 07777, 0604u);
    EXPECT_EQ(Contents(path), QByteArray("new\r\n"));

    const QString second = dir.filePath(QStringLiteral("also.txt"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()),
              0);
    const ino_t inode = Stat(path).st_ino;
    SaveLogFile(path, "longer than before\r\n");
    EXPECT_EQ(Stat(path).st_ino, inode);
    EXPECT_EQ(Stat(path).st_nlink, 2u);
    EXPECT_EQ(Contents(second), QByteArray("longer than before\r\n"));
    SaveLogFile(second, "x\r\n"); // shorter: nothing of the old text stays
    EXPECT_EQ(Contents(path), QByteArray("x\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("also.txt"), QStringLiteral("log.txt")}));
}

// A device is written in place, never replaced by a regular file; one that
// takes no bytes fails with the file-creation error.
TEST(SaveLogFile, WritesADeviceInPlaceAndReportsAShortWrite) {
    SaveLogFile(QStringLiteral("/dev/null"), "gone\r\n");
    EXPECT_TRUE(S_ISCHR(Stat(QStringLiteral("/dev/null")).st_mode));
    try {
        SaveLogFile(QStringLiteral("/dev/full"), QByteArray(100000, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                  QStringLiteral("Cannot create file \"/dev/full\". No space left on device"));
    }
    EXPECT_TRUE(S_ISCHR(Stat(QStringLiteral("/dev/full")).st_mode));
}

// A pipe with no one reading fails at once instead of stalling the window.
TEST(SaveLogFile, APipeWithoutAReaderFailsAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(SaveLogFile(fifo, "x\r\n"), EFCreateError);
}

// Root passes every mode check through CAP_DAC_OVERRIDE. For as long as this
// lives, the calling thread acts without it, so a folder's mode stops it as it
// stops an ordinary user (CI and many shack PCs run as root).
class ScopedModeChecks {
public:
    ScopedModeChecks() {
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~ScopedModeChecks() {
        if (active)
            ::syscall(SYS_capset, &header, saved);
    }
    bool Active() const { return active; }

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    bool active = false;
};

// A writable file in a folder that takes no new files.
TEST(SaveLogFile, WritesAWritableFileInAReadOnlyFolder) {
    ScopedModeChecks modeChecks;
    ASSERT_TRUE(modeChecks.Active());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveLogFile(path, "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    QFile probe(dir.filePath(QStringLiteral("probe")));
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder still takes new files";
    EXPECT_NO_THROW(SaveLogFile(path, "new\r\n"));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_EQ(Contents(path), QByteArray("new\r\n"));
}

} // namespace
