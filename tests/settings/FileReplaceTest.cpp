// Replacing a file whole in a folder others may write to: names already
// taken (links planted there among them) are passed over and left as they
// are, and a replace that fails leaves the old file and nothing else.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "settings/FileReplace.h"
#include "support/ChildRun.h"
#include "support/FailingCalls.h"
#include "support/FileOwnership.h"

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString LinkTarget(const QString& path) {
    return QFileInfo(path).symLinkTarget();
}

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
        target = At("settings.reg");
        Put(target, "old");
    }
    QString At(const char* name) const { return root + u'/' + QLatin1String(name); }
    QStringList Entries() const {
        return QDir(root).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString root;
    QString target;
};

// A link at the first name drawn, to a file of someone else's or to a name
// where nothing is yet: the replace takes the next name and neither the link
// nor what it leads to changes.
TEST_F(FileReplaceTest, ALinkAtTheFirstDrawnNameIsPassedOver) {
    const struct {
        const char* name;
        const char* victim;
        bool victimExists;
    } rows[] = {{"link to an existing file", "victim", true},
                {"link to a file not there yet", "not-yet", false}};
    for (const auto& row : rows) {
        const QString victim = At(row.victim);
        if (row.victimExists)
            Put(victim, "someone else's");
        const QString planted = target + QStringLiteral(".tmp-aaaaaaaaaaaa");
        ASSERT_TRUE(QFile::link(victim, planted)) << row.name;

        QList<QByteArray> drawn;
        const FileReplaceResult result =
            ReplaceFileWhole(target, "new", ForeignOwnership::Ignore, [&drawn] {
                drawn << (drawn.isEmpty() ? "aaaaaaaaaaaa" : "bbbbbbbbbbbb");
                return drawn.last();
            });
        EXPECT_TRUE(result.replaced) << row.name << ": " << result.Describe().toStdString();
        EXPECT_EQ(drawn.size(), 2) << row.name;
        EXPECT_EQ(Contents(target), QByteArray("new")) << row.name;
        EXPECT_FALSE(QFileInfo(target).isSymLink()) << row.name;
        EXPECT_EQ(LinkTarget(planted), victim) << row.name;
        if (row.victimExists) {
            EXPECT_EQ(Contents(victim), QByteArray("someone else's")) << row.name;
        } else {
            EXPECT_FALSE(QFileInfo::exists(victim)) << row.name;
        }
        QStringList expected{QStringLiteral("settings.reg"), QFileInfo(planted).fileName()};
        if (row.victimExists)
            expected << QLatin1String(row.victim);
        expected.sort();
        EXPECT_EQ(Entries(), expected) << row.name;
        QFile::remove(planted);
        QFile::remove(victim);
        Put(target, "old");
    }
}

// A source that always draws a taken name cannot make the replace loop for
// ever, nor make it use the name.
TEST_F(FileReplaceTest, GivesUpAfterABoundedNumberOfTakenNames) {
    const QString planted = target + QStringLiteral(".tmp-taken");
    ASSERT_TRUE(QFile::link(At("victim"), planted));
    int drawn = 0;
    const FileReplaceResult result =
        ReplaceFileWhole(target, "new", ForeignOwnership::Ignore, [&drawn] {
            ++drawn;
            return QByteArray("taken");
        });
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.failedAt, ReplaceStep::Create);
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(drawn, kTemporaryNameAttempts);
    EXPECT_EQ(Contents(target), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(At("victim")));
    EXPECT_EQ(Entries(), QStringList({QStringLiteral("settings.reg"),
                                      QStringLiteral("settings.reg.tmp-taken")}));
}

// The random names differ from one replace to the next, and a name too long
// to take the mark and the letters is shortened, not refused.
TEST_F(FileReplaceTest, DrawsAFreshNameEachTimeAndShortensALongOne) {
    const QString longName = root + u'/' + QString(NAME_MAX, u'n');
    QStringList temporaries;
    for (const QString& name : {target, target, longName}) {
        const FileReplaceResult result = ReplaceFileWhole(name, "new", ForeignOwnership::Ignore);
        ASSERT_TRUE(result.replaced) << result.Describe().toStdString();
        EXPECT_EQ(Contents(name), QByteArray("new"));
        temporaries << QFileInfo(result.temporary).fileName();
    }
    EXPECT_NE(temporaries[0], temporaries[1]);
    EXPECT_TRUE(temporaries[0].startsWith(QStringLiteral("settings.reg.tmp-")))
        << temporaries[0].toStdString();
    EXPECT_EQ(QFile::encodeName(temporaries[2]).size(), NAME_MAX);
    EXPECT_EQ(Entries(), QStringList({QString(NAME_MAX, u'n'), QStringLiteral("settings.reg")}));
}

// The old mode stays; a new file gets what the umask leaves of 0666, as any
// file the operator's programs create.
TEST_F(FileReplaceTest, KeepsTheModeOrGivesANewFileTheUsualOne) {
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
    ASSERT_TRUE(ReplaceFileWhole(target, "new", ForeignOwnership::Ignore).replaced);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    const mode_t saved = ::umask(027);
    const QString fresh = At("fresh.reg");
    const bool replaced = ReplaceFileWhole(fresh, "new", ForeignOwnership::Ignore).replaced;
    ::umask(saved);
    ASSERT_TRUE(replaced);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The umask is only read, never set and set back: meanwhile another thread
// creating a file would get the changed one. In a child where the kernel
// refuses umask() outright, a new file still gets what the umask leaves.
TEST_F(FileReplaceTest, ReadsTheUmaskWithoutSettingIt) {
    const mode_t saved = ::umask(027);
    if (RanWithFailingCalls({{SYS_umask, ENOSYS}})) {
        ::umask(saved);
        return;
    }
    const QString fresh = At("fresh.reg");
    ASSERT_TRUE(ReplaceFileWhole(fresh, "new", ForeignOwnership::Ignore).replaced);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The old file's group goes to the new one where it can be given (a file
// kept for dialout stays readable by it). Where it cannot, as for a group
// the operator is not in, the caller decides: decline, changing nothing, or
// go on with the operator's own group.
TEST_F(FileReplaceTest, GivesTheOldGroupOrDeclinesOrGoesOnWithoutIt) {
    const std::optional<gid_t> group = AnotherGroup();
    if (!group)
        GTEST_SKIP() << "the user belongs to no group besides its own";
    const QByteArray name = QFile::encodeName(target);
    ASSERT_EQ(::chown(name.constData(), uid_t(-1), *group), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    auto expectFile = [&](const char* contents, gid_t gid, const char* step) {
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0) << step;
        EXPECT_EQ(st.st_gid, gid) << step;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << step;
        EXPECT_EQ(Contents(target), QByteArray(contents)) << step;
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("settings.reg")}) << step;
    };
    ASSERT_TRUE(ReplaceFileWhole(target, "given", ForeignOwnership::Decline).replaced);
    expectFile("given", *group, "group given");
    if (::geteuid() != 0)
        return; // only root can make a file of ours belong to a group we are not in
    ScopedWithoutCapabilities plainUser({CAP_CHOWN});
    ASSERT_TRUE(plainUser.Active());
    const FileReplaceResult declined =
        ReplaceFileWhole(target, "declined", ForeignOwnership::Decline);
    EXPECT_FALSE(declined.replaced);
    EXPECT_EQ(declined.failedAt, ReplaceStep::Owner);
    EXPECT_EQ(declined.error, EPERM);
    expectFile("given", *group, "declined");
    ASSERT_TRUE(ReplaceFileWhole(target, "own group", ForeignOwnership::Ignore).replaced);
    expectFile("own group", ::getegid(), "own group");
}

// A file may not grow past a few bytes here: the write fails part-way, and
// the old file is all there is afterwards.
TEST_F(FileReplaceTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    if (RanUnderFileSizeLimit(4096))
        return;
    const FileReplaceResult result =
        ReplaceFileWhole(target, QByteArray(100000, 'x'), ForeignOwnership::Ignore);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.failedAt, ReplaceStep::Write);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_NE(result.Describe().indexOf(QStringLiteral("cannot write ") + target +
                                        QStringLiteral(".tmp-")),
              -1)
        << result.Describe().toStdString();
    EXPECT_EQ(Contents(target), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("settings.reg")});
}

} // namespace
