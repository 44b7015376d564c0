// The saved log's bytes and the all-or-nothing file write that keeps what the
// file was: owner, group, mode, attributes, links.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "commlog/LogFile.h"
#include "support/ChildRun.h"
#include "support/FileOwnership.h"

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

// A writable file in a folder that takes no new files.
TEST(SaveLogFile, WritesAWritableFileInAReadOnlyFolder) {
    ScopedWithoutCapabilities modeChecks({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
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

// A log kept for a group (dialout, say, so every operator of the station can
// read it) stays that group's, with its mode, after a save.
TEST(SaveLogFile, KeepsTheGroupAndModeOfTheFile) {
    const std::optional<gid_t> group = AnotherGroup();
    if (!group)
        GTEST_SKIP() << "the user belongs to no group besides its own";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveLogFile(path, "old\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), *group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    SaveLogFile(path, "new\r\n");
    EXPECT_EQ(Stat(path).st_gid, *group);
    EXPECT_EQ(Stat(path).st_uid, ::geteuid());
    EXPECT_EQ(Stat(path).st_mode & 07777, 0664u);
    EXPECT_EQ(Contents(path), QByteArray("new\r\n"));
}

// A group that a new file cannot be given (one the operator is not in) is
// kept by writing the file where it is.
TEST(SaveLogFile, WritesInPlaceWhereTheGroupCannotBeGivenToANewFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of ours belong to a group we are not in";
    const gid_t group = *AnotherGroup();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveLogFile(path, "old, and longer than the new\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    const ino_t inode = Stat(path).st_ino;
    {
        ScopedWithoutCapabilities plainUser({CAP_CHOWN});
        ASSERT_TRUE(plainUser.Active());
        SaveLogFile(path, "new\r\n");
    }
    EXPECT_EQ(Stat(path).st_ino, inode);
    EXPECT_EQ(Stat(path).st_gid, group);
    EXPECT_EQ(Stat(path).st_mode & 07777, 0664u);
    EXPECT_EQ(Contents(path), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
}

// An access list in the kernel's xattr form: the owner may read and write,
// the user nobody (65534), the group and everyone else may read.
QByteArray AccessList() {
    QByteArray acl;
    auto put32 = [&](quint32 v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(reinterpret_cast<const char*>(&tag), 2);
        acl.append(reinterpret_cast<const char*>(&perm), 2);
        put32(id);
    };
    put32(2);                    // version
    entry(0x01, 6, quint32(-1)); // owner
    entry(0x02, 4, 65534);       // a named user
    entry(0x04, 4, quint32(-1)); // group
    entry(0x10, 4, quint32(-1)); // mask
    entry(0x20, 4, quint32(-1)); // others
    return acl;
}

// Attributes belong to the file; a new file would not carry them, so such a
// file is written where it is.
TEST(SaveLogFile, KeepsAccessListsAndExtendedAttributes) {
    const struct {
        const char* name;
        QByteArray value;
    } rows[] = {{"user.zorvdesk.note", "kept for the club"},
                {"system.posix_acl_access", AccessList()}};
    int tried = 0;
    for (const auto& row : rows) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        SaveLogFile(path, "old\r\n");
        const QByteArray name = QFile::encodeName(path);
        if (::setxattr(name.constData(), row.name, row.value.constData(), size_t(row.value.size()),
                       0) != 0) {
            std::cerr << row.name << " not supported here: " << std::strerror(errno) << "\n";
            continue;
        }
        ++tried;
        const ino_t inode = Stat(path).st_ino;
        SaveLogFile(path, "new\r\n");
        EXPECT_EQ(Stat(path).st_ino, inode) << row.name;
        EXPECT_EQ(Contents(path), QByteArray("new\r\n")) << row.name;
        QByteArray kept(256, '\0');
        const ssize_t n = ::getxattr(name.constData(), row.name, kept.data(), size_t(kept.size()));
        ASSERT_GE(n, 0) << row.name << ": " << std::strerror(errno);
        kept.truncate(n);
        EXPECT_EQ(kept.toHex().toStdString(), row.value.toHex().toStdString()) << row.name;
    }
    if (tried == 0)
        GTEST_SKIP() << "the file system of the temporary folder takes no extended attributes";
}

// Links are followed as the kernel follows them, and stay links; a link to a
// file not there yet has the file created, where a relative link with ".."
// in a linked folder really leads.
TEST(SaveLogFile, WritesThroughLinksAndCreatesTheFileADanglingLinkNames) {
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    auto at = [&](const char* name) { return root + u'/' + QLatin1String(name); };
    for (const char* folder : {"a", "real", "out"})
        ASSERT_TRUE(QDir().mkpath(at(folder)));
    auto link = [&](const QString& target, const char* name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(at(name)).constData()),
                  0)
            << name;
    };
    link(at("real"), "a/linked");
    link(QStringLiteral("../out/dotdot.log"), "real/dotdot.log"); // by text: a/out, not there
    link(at("out/plain.log"), "dangling.log");
    link(at("out/existing.log"), "existing.log");
    SaveLogFile(at("out/existing.log"), "old\r\n");
    const struct {
        const char* given;
        const char* written;
    } rows[] = {{"dangling.log", "out/plain.log"},
                {"a/linked/dotdot.log", "out/dotdot.log"},
                {"existing.log", "out/existing.log"}};
    for (const auto& row : rows) {
        SaveLogFile(at(row.given), "x\r\n");
        EXPECT_TRUE(QFileInfo(at(row.given)).isSymLink()) << row.given;
        EXPECT_FALSE(QFileInfo(at(row.written)).isSymLink()) << row.given;
        EXPECT_EQ(Contents(at(row.written)), QByteArray("x\r\n")) << row.given;
    }
    EXPECT_FALSE(QFileInfo::exists(at("a/out")));
    EXPECT_EQ(QDir(at("out")).entryList(QDir::Files),
              QStringList({QStringLiteral("dotdot.log"), QStringLiteral("existing.log"),
                           QStringLiteral("plain.log")}));

    // A loop of links leads to no file: the save fails and the links stay.
    link(at("loop2"), "loop1");
    link(at("loop1"), "loop2");
    try {
        SaveLogFile(at("loop1"), "x\r\n");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                  QStringLiteral("Cannot create file \"%1\". Too many levels of symbolic links")
                      .arg(at("loop1")));
    }
    EXPECT_TRUE(QFileInfo(at("loop1")).isSymLink());
    EXPECT_TRUE(QFileInfo(at("loop2")).isSymLink());
}

// A shared or synced folder may hold a link at any name beside the log,
// put there by someone else. The name an earlier save used for its temporary
// file ("<name>.tmp-<pid>") was predictable: a link there, to another file or
// to a name not there yet, stays as it is and leads nowhere new, whether the
// log is saved where it was chosen or at the end of a link.
TEST(SaveLogFile, ALinkPlantedBesideTheLogIsLeftAlone) {
    const struct {
        const char* name;
        bool throughLink;
        bool victimExists;
    } rows[] = {{"plain file, link to a file", false, true},
                {"plain file, link to nothing yet", false, false},
                {"behind a link, link to a file", true, true},
                {"behind a link, link to nothing yet", true, false}};
    for (const auto& row : rows) {
        QTemporaryDir dir;
        const QString root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/shared")));
        const QString chosen = root + QStringLiteral("/log.txt");
        const QString real = row.throughLink ? root + QStringLiteral("/shared/real.log") : chosen;
        if (row.throughLink) {
            ASSERT_TRUE(QFile::link(real, chosen));
        }
        SaveLogFile(real, "old\r\n");
        const QString victim = root + QStringLiteral("/victim");
        if (row.victimExists)
            SaveLogFile(victim, "someone else's\r\n");
        const QString planted = real + QStringLiteral(".tmp-%1").arg(::getpid());
        ASSERT_TRUE(QFile::link(victim, planted)) << row.name;

        SaveLogFile(chosen, "new\r\n");
        EXPECT_EQ(Contents(real), QByteArray("new\r\n")) << row.name;
        EXPECT_EQ(QFileInfo(chosen).isSymLink(), row.throughLink) << row.name;
        EXPECT_FALSE(QFileInfo(real).isSymLink()) << row.name;
        EXPECT_EQ(QFileInfo(planted).symLinkTarget(), victim) << row.name;
        if (row.victimExists) {
            EXPECT_EQ(Contents(victim), QByteArray("someone else's\r\n")) << row.name;
        } else {
            EXPECT_FALSE(QFileInfo::exists(victim)) << row.name;
        }
        // Nothing left beside the log but what was there.
        QStringList there{QFileInfo(real).fileName(), QFileInfo(planted).fileName()};
        if (row.victimExists && !row.throughLink)
            there << QStringLiteral("victim");
        there.sort();
        EXPECT_EQ(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::System, QDir::Name),
                  there)
            << row.name;
    }
}

// A file may not grow past 4 KiB here: the save fails part-way with the
// file-creation error, and the old log is whole, with nothing beside it.
TEST(SaveLogFile, AFailedWriteKeepsTheOldLogWhole) {
    if (RanUnderFileSizeLimit(4096))
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveLogFile(path, "old\r\n");
    try {
        SaveLogFile(path, QByteArray(100000, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                  QStringLiteral("Cannot create file \"%1\". File too large").arg(path));
    }
    EXPECT_EQ(Contents(path), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("log.txt")});
}

} // namespace
