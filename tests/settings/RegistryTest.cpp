// The registry class over the real file in the test's private XDG_CONFIG_HOME.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "RegistryFiles.h"
#include "platform/controls/ErrorBox.h"
#include "platform/system/Registry.h"
#include "support/ChildRun.h"
#include "support/FailingCalls.h"
#include "support/FileOwnership.h"
#include "support/WarningRecorder.h"

namespace {

using namespace RegistryFiles;

std::string Str(const QString& s) {
    return s.toStdString();
}

// Settings kept in a linked folder, as dotfile managers and synced folders
// keep them, in `dir`:
//   config/                         XDG_CONFIG_HOME
//   config/VarnholmSystems       -> dots/VarnholmSystems
//   dots/VarnholmSystems/Zorvdesk.reg -> ../shared/Zorvdesk.reg
// The file the links lead to, dots/shared/Zorvdesk.reg, is returned; by
// text, ".." would lead to config/shared instead.
QString ArrangeLinkedSettingsFolder(const QTemporaryDir& dir) {
    const QString root = QDir(dir.path()).canonicalPath();
    for (const char* folder : {"/config", "/dots/VarnholmSystems", "/dots/shared"})
        EXPECT_TRUE(QDir().mkpath(root + QLatin1String(folder)));
    EXPECT_TRUE(QFile::link(root + QStringLiteral("/dots/VarnholmSystems"),
                            root + QStringLiteral("/config/VarnholmSystems")));
    EXPECT_TRUE(QFile::link(QStringLiteral("../shared/Zorvdesk.reg"),
                            root + QStringLiteral("/dots/VarnholmSystems/Zorvdesk.reg")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    return root + QStringLiteral("/dots/shared/Zorvdesk.reg");
}

// An absolute link from the settings folder to a file in `dir`, returned.
QString ArrangeLinkToAFileElsewhere(const QTemporaryDir& dir) {
    const QString real = QDir(dir.path()).canonicalPath() + QStringLiteral("/real.reg");
    EXPECT_TRUE(QDir().mkpath(QFileInfo(Path()).path()));
    EXPECT_TRUE(QFile::link(real, Path()));
    return real;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct LinkArrangement {
    const char* name;
    QString (*arrange)(const QTemporaryDir&); // returns the file the links lead to
};
const LinkArrangement kLinkArrangements[] = {
    {"linked folder, relative link with ..", &ArrangeLinkedSettingsFolder},
    {"absolute link to a file elsewhere", &ArrangeLinkToAFileElsewhere},
};

class PlantedLinks;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        Remove();
        SetErrorBoxSink([this](const QString& message) { errors << message; });
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        SetErrorBoxSink([](const QString& message) {
            ADD_FAILURE() << "unexpected error box: " << message.toStdString();
        });
    }

    // What a call did: its result as text, or the registry's message.
    template <class F> static std::string Outcome(F&& call) {
        try {
            return call();
        } catch (const ERegistryException& e) {
            return std::string("error: ") + e.what();
        }
    }

    // A start with no settings file but the links of `arrangement`, made in
    // `dir`; returns the file they lead to.
    QString ArrangeAfresh(const LinkArrangement& arrangement, const QTemporaryDir& dir) {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        Remove();
        errors.clear();
        return arrangement.arrange(dir);
    }

    // Each arrangement afresh, with links planted by `body` (see PlantedLinks).
    void ForEachArrangementWithPlantedLinks(
        const std::function<void(const QString& real, PlantedLinks& links,
                                 const std::string& context)>& body);
    void ExpectDamagedFileSetAsideWhereNoLinkStands();

    QStringList errors;

private:
    QByteArray savedConfigHome_;
};

struct ReadCase {
    const char* name;
    quint32 type;
    QByteArray data; // null: the value is missing
    const char* asInteger;
    const char* asString;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class RegistryRead : public RegistryTest, public ::testing::WithParamInterface<ReadCase> {};

// The data size decides between the two read errors: a REG_SZ of n characters
// is 2n+2 bytes, so "ab" is too long for an integer while "a" is merely of the
// wrong type.
TEST_P(RegistryRead, ReportsTheErrorOfTheRegistryClass) {
    const ReadCase& c = GetParam();
    RegistryStore store;
    store.CreateKey(SubKey("FormInfo"));
    if (!c.data.isNull())
        store.SetValue(SubKey("FormInfo"), QStringLiteral("Top"), c.type, c.data);
    Write(store);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SubKey("FormInfo"), false));
    EXPECT_EQ(Outcome([&] { return std::to_string(reg.ReadInteger(QStringLiteral("Top"))); }),
              c.asInteger);
    std::string asBool = c.asInteger;
    if (asBool.rfind("error", 0) != 0)
        asBool = asBool == "0" ? "false" : "true";
    EXPECT_EQ(Outcome([&] { return reg.ReadBool(QStringLiteral("Top")) ? "true" : "false"; }),
              asBool);
    EXPECT_EQ(Outcome([&] { return reg.ReadString(QStringLiteral("Top")).toStdString(); }),
              c.asString);
}

const char* const kGetData = "error: Failed to get data for 'Top'";
const char* const kType = "error: Invalid data type for 'Top'";

INSTANTIATE_TEST_SUITE_P(
    Values, RegistryRead,
    ::testing::Values(
        ReadCase{"Missing", RegType::Dword, QByteArray(), kGetData, ""},
        ReadCase{"Dword", RegType::Dword, RegistryStore::DwordData(200), "200", kType},
        ReadCase{"DwordAllBitsSet", RegType::Dword, RegistryStore::DwordData(0xFFFFFFFFu), "-1",
                 kType},
        ReadCase{"DwordZero", RegType::Dword, RegistryStore::DwordData(0), "0", kType},
        ReadCase{"DwordTwoBytes", RegType::Dword, QByteArray::fromHex("0201"), "258", kType},
        ReadCase{"TextTwoCharacters", RegType::Sz, RegistryStore::StringData("20"), kGetData, "20"},
        ReadCase{"TextOneCharacter", RegType::Sz, RegistryStore::StringData("2"), kType, "2"},
        ReadCase{"TextEmpty", RegType::Sz, RegistryStore::StringData(""), kType, ""},
        ReadCase{"ExpandText", RegType::ExpandSz, RegistryStore::StringData("%HOME%"), kGetData,
                 "%HOME%"},
        ReadCase{"BinaryFourBytes", RegType::Binary, QByteArray::fromHex("c8000000"), kType, kType},
        ReadCase{"BinaryFiveBytes", RegType::Binary, QByteArray::fromHex("c800000000"), kGetData,
                 kType},
        ReadCase{"Qword", RegType::Qword, QByteArray(8, '\0'), kGetData, kType}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, WrittenValuesReachTheFileOnlyAtFlushOrRelease) {
    {
        TRegistry reg;
        reg.CreateKey(MainKey());
        ASSERT_TRUE(reg.OpenKey(SubKey("FormInfo"), true));
        reg.WriteInteger(QStringLiteral("Top"), -1);
        reg.WriteBool(QStringLiteral("On"), true);
        reg.WriteString(QStringLiteral("Call"), QStringLiteral("K1ABC \u00d8 \"x\""));
        reg.CloseKey();
        EXPECT_FALSE(Exists()); // lazy: nothing on disk yet
        reg.Flush();
        EXPECT_TRUE(Exists());
        ASSERT_TRUE(reg.OpenKey(SubKey("FormInfo"), false));
        reg.WriteInteger(QStringLiteral("Left"), 7);
    } // released: the rest is written

    const QByteArray file = ReadBytes();
    EXPECT_TRUE(file.startsWith("Windows Registry Editor Version 5.00\r\n\r\n"));
    EXPECT_NE(file.indexOf("[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\FormInfo]\r\n"
                           "\"Top\"=dword:ffffffff\r\n"
                           "\"On\"=dword:00000001\r\n"
                           "\"Call\"=\"K1ABC \xc3\x98 \\\"x\\\"\"\r\n"
                           "\"Left\"=dword:00000007\r\n"),
              -1)
        << file.toStdString();

    TRegistry again;
    ASSERT_TRUE(again.OpenKey(SubKey("FormInfo"), false));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Top")), -1);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("On")));
    EXPECT_EQ(again.ReadString(QStringLiteral("Call")), QStringLiteral("K1ABC \u00d8 \"x\""));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Left")), 7);
    // Nothing left behind but the file and its lock.
    QFileInfo info(Path());
    EXPECT_EQ(QDir(info.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("Zorvdesk.reg"), QStringLiteral("Zorvdesk.reg.lock")}));
}

TEST_F(RegistryTest, KeysOpenRelativeToTheCurrentKeyAndCreateOnlyWhenAllowed) {
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(MainKey()));
    EXPECT_FALSE(reg.OpenKey(MainKey(), false));
    reg.CreateKey(MainKey());
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\VarnholmSystems")));
    EXPECT_TRUE(reg.KeyExists(MainKey().toLower()));
    ASSERT_TRUE(reg.OpenKey(MainKey(), false));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("User_Info"), true)); // below the current key
    reg.WriteString(QStringLiteral("MyCall"), QStringLiteral("K1ABC"));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\") + SubKey("User_Info")));
    reg.CloseKey();
    reg.CloseKey(); // nothing open: nothing happens
    EXPECT_TRUE(reg.KeyExists(SubKey("User_Info")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("User_Info")));
    reg.Flush();
    const RegistryStore file = Read(); // the value lives as long as its store
    const RegistryValue* call = file.FindValue(SubKey("User_Info"), QStringLiteral("MyCall"));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->data, RegistryStore::StringData(QStringLiteral("K1ABC")));
}

// A name with a control character or a line break of any kind (an editor
// that normalises line ends would break its line) is refused, whether a key's
// or a value's; the file keeps nothing of it.
TEST_F(RegistryTest, RefusesNamesTheFileCannotHold) {
    const QString refused[] = {QStringLiteral("Bad\nName"), QStringLiteral("Bad\rName"),
                               QStringLiteral("a\tb"),      QStringLiteral("Bad\u0085Name"),
                               QStringLiteral("Bad\u2028"), QStringLiteral("\u2029Name")};
    {
        TRegistry reg;
        for (const QString& name : refused) {
            const QString key = QStringLiteral("Software\\") + name;
            EXPECT_EQ(Outcome([&] {
                          reg.CreateKey(key);
                          return "created";
                      }),
                      "error: Failed to create key " + Str(key));
            EXPECT_FALSE(reg.OpenKey(key, true)) << Str(name);
        }
        EXPECT_FALSE(reg.OpenKey(QString(256, u'k'), true));
        ASSERT_TRUE(reg.OpenKey(MainKey(), true));
        for (const QString& name : refused) {
            EXPECT_EQ(Outcome([&] {
                          reg.WriteInteger(name, 1);
                          return "written";
                      }),
                      "error: Failed to set data for '" + Str(name) + "'");
        }
        reg.WriteInteger(QStringLiteral("Kept"), 1);
    }
    EXPECT_EQ(Read().KeyPaths(),
              QStringList({QStringLiteral("Software"), QStringLiteral("Software\\VarnholmSystems"),
                           MainKey()}));
    EXPECT_EQ(Read().Values(MainKey()).size(), 1u);
}

// As root, chmod stops nothing; a configuration folder below a regular file
// cannot be created by anyone.
TEST_F(RegistryTest, AFolderThatCannotBeCreatedFailsAtCreateKey) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));

    TRegistry reg;
    EXPECT_EQ(Outcome([&] {
                  reg.CreateKey(MainKey());
                  return "created";
              }),
              "error: Failed to create key Software\\VarnholmSystems\\Zorvdesk");
    EXPECT_FALSE(reg.OpenKey(SubKey("FormInfo"), true));
    EXPECT_NO_THROW(reg.Flush()); // nothing was changed, nothing to write
}

// The folder vanishes after the key was opened: the save must fail visibly,
// naming the first value that did not reach the disk, and keep the changes
// for another attempt.
TEST_F(RegistryTest, AFailedFlushRaisesTheSetDataErrorAndKeepsTheChanges) {
    {
        TRegistry seed;
        seed.CreateKey(SubKey("FormInfo"));
    }
    const QString folder = QFileInfo(Path()).path();
    TRegistry reg;
    reg.CreateKey(MainKey());
    ASSERT_TRUE(reg.OpenKey(SubKey("FormInfo"), true));
    reg.WriteInteger(QStringLiteral("Top"), 5);
    reg.WriteInteger(QStringLiteral("Left"), 6);

    const QString moved = folder + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(folder, moved));
    {
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Outcome([&] {
                  reg.Flush();
                  return "flushed";
              }),
              "error: Failed to set data for 'Top'");

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(moved, folder));
    reg.Flush();
    TRegistry again;
    ASSERT_TRUE(again.OpenKey(SubKey("FormInfo"), false));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Left")), 6);
}

TEST_F(RegistryTest, ReleaseNeverThrowsWhenTheFileCannotBeWritten) {
    {
        TRegistry seed;
        seed.CreateKey(MainKey());
    }
    const QString folder = QFileInfo(Path()).path();
    auto reg = std::make_unique<TRegistry>();
    ASSERT_TRUE(reg->OpenKey(MainKey(), false));
    reg->WriteInteger(QStringLiteral("Top"), 5);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_NO_THROW(reg.reset());
    QFile::remove(folder);
}

// The mode stays, and so does the group where it can be given to the new
// file (a group the operator is in; any group for root).
TEST_F(RegistryTest, SaveKeepsThePermissionsAndFollowsASymbolicLink) {
    {
        TRegistry reg;
        reg.CreateKey(MainKey());
    }
    const QByteArray path = QFile::encodeName(Path());
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    const gid_t group = AnotherGroup().value_or(::getegid());
    ASSERT_EQ(::chown(path.constData(), uid_t(-1), group), 0);
    const QString real = Path() + QStringLiteral(".real");
    ASSERT_TRUE(QFile::rename(Path(), real));
    ASSERT_TRUE(QFile::link(real, Path()));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey(), false));
        reg.WriteInteger(QStringLiteral("Top"), 1);
    }
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_NE(ReadBytes().indexOf("\"Top\"=dword:00000001"), -1);
}

// Two consoles that save at the same moment must not interleave their files:
// each save re-reads the file under the lock and lays its own changes over it,
// so every console's values survive and the last writer of a value wins.
TEST_F(RegistryTest, ConcurrentSavesKeepEveryConsolesValues) {
    {
        TRegistry seed;
        seed.CreateKey(MainKey());
    }
    constexpr int kConsoles = 8;
    std::atomic<int> ready{0};
    std::vector<std::thread> consoles;
    std::atomic<int> failures{0};
    for (int i = 0; i < kConsoles; ++i) {
        consoles.emplace_back([&, i] {
            TRegistry reg; // every one loads before any has saved
            ++ready;
            while (ready < kConsoles)
                std::this_thread::yield();
            try {
                if (!reg.OpenKey(MainKey(), false))
                    ++failures;
                reg.WriteInteger(QStringLiteral("Console%1").arg(i), i);
                reg.WriteInteger(QStringLiteral("Shared"), i);
                reg.Flush();
            } catch (...) {
                ++failures;
            }
        });
    }
    for (auto& t : consoles)
        t.join();
    EXPECT_EQ(failures, 0);
    RegistryStore file = Read();
    for (int i = 0; i < kConsoles; ++i)
        EXPECT_NE(file.FindValue(MainKey(), QStringLiteral("Console%1").arg(i)), nullptr) << i;
    EXPECT_NE(file.FindValue(MainKey(), QStringLiteral("Shared")), nullptr);
}

TEST_F(RegistryTest, ASaveWaitsForTheLockOfAnotherConsole) {
    TRegistry reg;
    reg.CreateKey(MainKey());
    const QByteArray lockPath = QFile::encodeName(Path() + QStringLiteral(".lock"));
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::thread release([fd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::close(fd);
    });
    const auto start = std::chrono::steady_clock::now();
    reg.Flush();
    const auto waited = std::chrono::steady_clock::now() - start;
    release.join();
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_TRUE(Exists());
}

TEST_F(RegistryTest, ADamagedFileIsSetAsideAndTheRegistryStartsEmpty) {
    const QByteArray damaged =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\FormInfo]\r\n"
        "\"Top\"=dword:000000c8\r\n"
        "\"Left\"=dword:zz\r\n";
    WriteBytes(damaged);
    {
        TRegistry reg;
        EXPECT_FALSE(reg.KeyExists(MainKey()));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_NE(errors[0].indexOf(Path()), -1) << errors[0].toStdString();
        EXPECT_NE(errors[0].indexOf(QStringLiteral("line 5")), -1) << errors[0].toStdString();
        const QStringList aside = SetAside();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_NE(errors[0].indexOf(aside[0]), -1) << errors[0].toStdString();
        EXPECT_FALSE(Exists());
        QFile kept(QFileInfo(Path()).dir().filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);

        reg.CreateKey(MainKey());
    }
    EXPECT_TRUE(Read().KeyExists(MainKey()));

    // A second damaged file in the same second is kept beside the first.
    WriteBytes("garbage");
    TRegistry again;
    EXPECT_EQ(SetAside().size(), 2);
    EXPECT_EQ(errors.size(), 2);
}

// What is not a regular file of settings size is never read as settings:
// a pipe would stall the start, a device or a huge file would fill the
// memory. Each is set aside like any damaged file.
TEST_F(RegistryTest, APipeADeviceOrAHugeFileIsSetAsideUnread) {
    const struct {
        const char* name;
        std::function<void()> make;
        const char* problem;
    } rows[] = {
        {"pipe", [] { ASSERT_EQ(::mkfifo(QFile::encodeName(Path()).constData(), 0600), 0); },
         "not a regular file"},
        {"link to /dev/zero", [] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path())); },
         "not a regular file"},
        {"huge file",
         [] {
             WriteBytes("Windows Registry Editor Version 5.00\r\n");
             ASSERT_TRUE(QFile::resize(Path(), RegistryStore::kMaxFileBytes + 1));
         },
         "larger than"},
    };
    for (const auto& row : rows) {
        Remove();
        errors.clear();
        QDir().mkpath(QFileInfo(Path()).path());
        row.make();
        TRegistry reg;
        EXPECT_FALSE(reg.KeyExists(MainKey())) << row.name;
        ASSERT_EQ(errors.size(), 1) << row.name;
        EXPECT_NE(errors[0].indexOf(QLatin1String(row.problem)), -1) << Str(errors[0]);
        EXPECT_EQ(SetAside().size(), 1) << row.name;
        EXPECT_FALSE(QFileInfo::exists(Path())) << row.name;
        reg.CreateKey(MainKey());
        reg.Flush(); // a fresh, regular file
        EXPECT_FALSE(QFileInfo(Path()).isSymLink()) << row.name;
        EXPECT_TRUE(Read().KeyExists(MainKey())) << row.name;
    }
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/zero")).exists());
}

// A save replaces the file at the end of the chain; every link stays a link.
TEST_F(RegistryTest, ASaveFollowsAChainOfLinksToTheRealFile) {
    {
        TRegistry reg;
        reg.CreateKey(MainKey());
    }
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("real.reg"));
    const QString middle = elsewhere.filePath(QStringLiteral("middle.reg"));
    ASSERT_TRUE(QFile::rename(Path(), real));
    ASSERT_TRUE(QFile::link(QStringLiteral("real.reg"), middle)); // relative to its folder
    ASSERT_TRUE(QFile::link(middle, Path()));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey(), false));
        reg.WriteInteger(QStringLiteral("Top"), 9);
        reg.Flush();
    }
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_TRUE(QFileInfo(middle).isSymLink());
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll().indexOf("\"Top\"=dword:00000009"), -1);
    EXPECT_TRUE(errors.isEmpty());
}

// A link to a file that is not there (yet) is the operator's arrangement:
// reported once, never renamed aside, and the save creates the file it names.
// A chain of links that never ends cannot be saved through at all.
TEST_F(RegistryTest, ADanglingLinkIsReportedAndLeftInPlace) {
    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath(QStringLiteral("not-yet.reg"));
    QDir().mkpath(QFileInfo(Path()).path());
    ASSERT_TRUE(QFile::link(missing, Path()));
    {
        TRegistry reg;
        ASSERT_EQ(errors.size(), 1);
        EXPECT_NE(errors[0].indexOf(missing), -1) << Str(errors[0]);
        EXPECT_NE(errors[0].indexOf(QStringLiteral("does not exist")), -1) << Str(errors[0]);
        EXPECT_TRUE(SetAside().isEmpty());
        EXPECT_TRUE(QFileInfo(Path()).isSymLink());
        reg.CreateKey(MainKey());
        reg.Flush();
    }
    EXPECT_EQ(errors.size(), 1); // the save's own registry object says nothing more
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_TRUE(Read().KeyExists(MainKey()));
    EXPECT_TRUE(QFileInfo(missing).isFile());

    Remove();
    errors.clear();
    const QString other = Path() + QStringLiteral(".loop");
    ASSERT_TRUE(QFile::link(other, Path()));
    ASSERT_TRUE(QFile::link(Path(), other));
    TRegistry loop;
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0].indexOf(QStringLiteral("ends in no file")), -1) << Str(errors[0]);
    EXPECT_TRUE(SetAside().isEmpty());
    loop.CreateKey(MainKey());
    EXPECT_EQ(Outcome([&] {
                  loop.Flush();
                  return "flushed";
              }),
              "error: Failed to create key Software\\VarnholmSystems\\Zorvdesk");
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    QFile::remove(other);
}

// The file read is the file written: the links lead to one file, and a save
// replaces that file in its own folder and leaves every link a link.
TEST_F(RegistryTest, ReadsAndWritesTheFileTheLinksLeadTo) {
    for (const LinkArrangement& arrangement : kLinkArrangements) {
        QTemporaryDir dir;
        const QString real = ArrangeAfresh(arrangement, dir);
        RegistryStore stored;
        stored.SetValue(MainKey(), QStringLiteral("Top"), RegType::Dword,
                        RegistryStore::DwordData(7));
        WriteFile(real, stored.Serialize());
        {
            TRegistry reg;
            EXPECT_TRUE(errors.isEmpty()) << arrangement.name << ": " << Str(errors.join(u'\n'));
            ASSERT_TRUE(reg.OpenKey(MainKey(), false)) << arrangement.name;
            EXPECT_EQ(reg.ReadInteger(QStringLiteral("Top")), 7) << arrangement.name;
            reg.WriteInteger(QStringLiteral("Left"), 8);
            reg.Flush();
        }
        EXPECT_TRUE(QFileInfo(Path()).isSymLink()) << arrangement.name;
        const QByteArray written = ReadFile(real);
        EXPECT_NE(written.indexOf("\"Top\"=dword:00000007\r\n\"Left\"=dword:00000008"), -1)
            << arrangement.name << ": " << written.toStdString();
        // Nothing but the file in its folder, no temporary left behind.
        EXPECT_EQ(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::System),
                  QStringList{QFileInfo(real).fileName()})
            << arrangement.name;
        EXPECT_TRUE(errors.isEmpty()) << arrangement.name;
        // Where ".." by text would have led.
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("config/shared"))));
    }
}

// A damaged file behind a link is set aside beside itself; the link stays and
// the next save writes through it, creating the file again.
TEST_F(RegistryTest, ADamagedFileBehindALinkIsSetAsideAndTheLinkKept) {
    for (const LinkArrangement& arrangement : kLinkArrangements) {
        QTemporaryDir dir;
        const QString real = ArrangeAfresh(arrangement, dir);
        WriteFile(real, "Windows Registry Editor Version 5.00\r\n[oops\r\n");
        {
            TRegistry reg;
            EXPECT_FALSE(reg.KeyExists(MainKey())) << arrangement.name;
            ASSERT_EQ(errors.size(), 1) << arrangement.name;
            const QStringList aside =
                QDir(QFileInfo(real).path())
                    .entryList({QFileInfo(real).fileName() + u'*'}, QDir::Files, QDir::Name);
            ASSERT_EQ(aside.size(), 1) << arrangement.name << ": " << Str(aside.join(u' '));
            EXPECT_TRUE(aside[0].startsWith(QFileInfo(real).fileName() + QStringLiteral(".bad-")));
            EXPECT_EQ(ReadFile(QFileInfo(real).dir().filePath(aside[0])),
                      QByteArray("Windows Registry Editor Version 5.00\r\n[oops\r\n"));
            for (const QString& named : {Path(), real, aside[0], QStringLiteral("line 2")})
                EXPECT_NE(errors[0].indexOf(named), -1) << Str(named) << " in " << Str(errors[0]);
            EXPECT_TRUE(QFileInfo(Path()).isSymLink()) << arrangement.name;
            EXPECT_TRUE(SetAside().isEmpty()) << arrangement.name; // nothing beside the link
            reg.CreateKey(MainKey());
            reg.Flush();
        }
        EXPECT_TRUE(QFileInfo(Path()).isSymLink()) << arrangement.name;
        EXPECT_TRUE(QFileInfo(real).isFile()) << arrangement.name;
        EXPECT_FALSE(QFileInfo(real).isSymLink()) << arrangement.name;
        EXPECT_TRUE(RegistryStore::Parse(ReadFile(real)).KeyExists(MainKey())) << arrangement.name;
        TRegistry again;
        EXPECT_TRUE(again.KeyExists(MainKey())) << arrangement.name;
        EXPECT_EQ(errors.size(), 1) << arrangement.name;
    }
}

// A save never leaves a file that the next start refuses; what does not fit
// is left out, largest first, and named, and everything else is saved.
TEST_F(RegistryTest, ASaveLeavesOutWhatWouldTakeTheFilePastTheLimit) {
    const QString huge(RegistryStore::kMaxFileBytes, u'x');
    {
        TRegistry seed;
        ASSERT_TRUE(seed.OpenKey(MainKey(), true));
        seed.WriteString(QStringLiteral("Big"), QStringLiteral("old"));
        seed.WriteString(QStringLiteral("Other"), QStringLiteral("old"));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(MainKey(), false));
    reg.WriteString(QStringLiteral("Small"), QStringLiteral("new"));
    reg.WriteString(QStringLiteral("Big"), huge);
    reg.WriteString(QStringLiteral("Other"), huge.left(huge.size() / 2));
    reg.WriteInteger(QStringLiteral("After"), 3);
    EXPECT_EQ(Outcome([&] {
                  reg.Flush();
                  return "flushed";
              }),
              "error: Failed to set data for 'Big'");
    const auto text = [](const RegistryStore& store, const char* name) {
        const RegistryValue* v = store.FindValue(MainKey(), QLatin1String(name));
        return v ? RegistryStore::StringFromData(v->data).size() > 10
                       ? QStringLiteral("<%1 characters>")
                             .arg(RegistryStore::StringFromData(v->data).size())
                       : RegistryStore::StringFromData(v->data)
                 : QStringLiteral("<missing>");
    };
    RegistryStore file = Read();
    EXPECT_EQ(Str(text(file, "Big")), "old"); // what the file held
    EXPECT_EQ(Str(text(file, "Other")),
              Str(QStringLiteral("<%1 characters>").arg(huge.size() / 2)));
    EXPECT_EQ(Str(text(file, "Small")), "new");
    EXPECT_NE(file.FindValue(MainKey(), QStringLiteral("After")), nullptr);
    EXPECT_LE(ReadBytes().size(), RegistryStore::kMaxFileBytes);
    // The object now sees what the file holds, and has nothing left to write.
    EXPECT_EQ(Str(reg.ReadString(QStringLiteral("Big"))), "old");
    EXPECT_NO_THROW(reg.Flush());

    // Each that does not fit is named on a line of its own, in the order written.
    reg.WriteString(QStringLiteral("Other"), huge);
    reg.WriteString(QStringLiteral("Big"), huge);
    reg.WriteString(QStringLiteral("Small"), QStringLiteral("newer"));
    EXPECT_EQ(Outcome([&] {
                  reg.Flush();
                  return "flushed";
              }),
              "error: Failed to set data for 'Other'\nFailed to set data for 'Big'");
    file = Read();
    EXPECT_EQ(Str(text(file, "Small")), "newer");
    EXPECT_EQ(Str(text(file, "Big")), "old");

    TRegistry next;
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_TRUE(next.KeyExists(MainKey()));
}

// Text with a line break of any kind (CR, NEL, the line and paragraph
// separators an editor may take for line ends) is written as hex(1) bytes on
// lines of their own and comes back from the file character for character.
TEST_F(RegistryTest, TextWithLineBreaksComesBackWholeThroughASaveAndALoad) {
    const QString texts[] = {QStringLiteral("73 de K1ABC\rQTH Boston"),
                             QStringLiteral("73 de K1ABC\u0085QTH Boston"),
                             QStringLiteral("73 de K1ABC\u2028QTH Boston"),
                             QStringLiteral("73 de K1ABC\u2029QTH Boston")};
    auto name = [](int i) { return QStringLiteral("User%1Command").arg(i + 1); };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(SubKey("User_Custom"), true));
        for (int i = 0; i < 4; ++i)
            reg.WriteString(name(i), texts[i]);
    }
    const QByteArray file = ReadBytes();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(file.indexOf('"' + name(i).toUtf8() + "\"=hex(1):37,00,33,00,"), -1)
            << file.toStdString();
    for (const char* raw : {"\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"})
        EXPECT_EQ(file.indexOf(raw), -1) << file.toStdString();
    EXPECT_EQ(file.count('\r'), file.count("\r\n"));
    EXPECT_EQ(file.count('\n'), file.count("\r\n"));
    TRegistry again;
    ASSERT_TRUE(again.OpenKey(SubKey("User_Custom"), false));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Str(again.ReadString(name(i))), Str(texts[i]));
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
}

// UTF-16 text, as regedit writes it, from code units: a lone surrogate has no
// UTF-8 form to be written from.
QByteArray Utf16Export(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A file that a save could not write back as it was read is set aside
// whole, the line named, and the console starts with its design values: half
// a surrogate pair (two keys that differ in it would become one key "?",
// one of their values lost), or a name with a line break in it.
TEST_F(RegistryTest, AFileWithANameASaveCannotWriteBackIsSetAside) {
    const QString head = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[") +
                         QStringLiteral("HKEY_CURRENT_USER\\") + MainKey() +
                         QStringLiteral("]\r\n");
    const QString low0(QChar(0xDC00)), low1(QChar(0xDC01)), high(QChar(0xD800));
    const struct {
        const char* name;
        QByteArray bytes;
        int line;
    } rows[] = {
        {"two keys that differ in a lone low surrogate",
         Utf16Export(head + QStringLiteral("\"Top\"=dword:1\r\n[HKEY_CURRENT_USER\\") + MainKey() +
                     u'\\' + low0 + QStringLiteral("]\r\n\"a\"=dword:1\r\n[HKEY_CURRENT_USER\\") +
                     MainKey() + u'\\' + low1 + QStringLiteral("]\r\n\"b\"=dword:2\r\n")),
         5},
        {"a value name with a lone high surrogate",
         Utf16Export(head + QStringLiteral("\"Top\"=dword:1\r\n\"Call") + high +
                     QStringLiteral("\"=\"K1ABC\"\r\n")),
         5},
        {"a lone surrogate in quoted text",
         Utf16Export(head + QStringLiteral("\"MyCall\"=\"K1") + low0 + QStringLiteral("ABC\"\r\n")),
         4},
        {"a key name with CR", (head + QStringLiteral("[HKEY_CURRENT_USER\\A\rB]\r\n")).toUtf8(),
         4},
        {"a value name with NEL",
         (head + QStringLiteral("\"My\u0085Call\"=\"K1ABC\"\r\n")).toUtf8(), 4},
        {"a key name with U+2028",
         (head + QStringLiteral("\"Top\"=dword:1\r\n[HKEY_CURRENT_USER\\A\u2028B]\r\n")).toUtf8(),
         5},
        {"a value name with U+2029",
         (head + QStringLiteral("\"Rig\u2029\"=\"FT-991\"\r\n")).toUtf8(), 4},
    };
    for (const auto& row : rows) {
        Remove();
        errors.clear();
        WriteBytes(row.bytes);
        TRegistry reg;
        EXPECT_FALSE(reg.KeyExists(MainKey())) << row.name;
        ASSERT_EQ(errors.size(), 1) << row.name;
        EXPECT_NE(errors[0].indexOf(QStringLiteral("line %1:").arg(row.line)), -1)
            << row.name << ": " << Str(errors[0]);
        const QStringList aside = SetAside();
        ASSERT_EQ(aside.size(), 1) << row.name;
        EXPECT_EQ(ReadFile(QFileInfo(Path()).dir().filePath(aside[0])), row.bytes) << row.name;
        EXPECT_FALSE(Exists()) << row.name;
    }
}

// ---- Names a save uses, in a folder others may write to -------------------

// The settings file where the README puts it, as the other arrangements'
// counterpart.
QString ArrangePlainFile(const QTemporaryDir&) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(Path()).path()));
    return Path();
}
const LinkArrangement kPlainAndLinked[] = {
    {"plain file", &ArrangePlainFile},
    {"linked folder, relative link with ..", &ArrangeLinkedSettingsFolder},
    {"absolute link to a file elsewhere", &ArrangeLinkToAFileElsewhere},
};

// Links put at names a save might use (by someone sharing or syncing the
// folder), each to one file of someone else's or to a name where nothing is
// yet. ExpectUntouched() checks that every link still leads where it led and
// that nothing it leads to was written or created.
class PlantedLinks {
public:
    PlantedLinks(const QTemporaryDir& elsewhere, bool victimExists)
        : victim_(QDir(elsewhere.path()).canonicalPath() + QStringLiteral("/victim")),
          victimExists_(victimExists) {
        if (victimExists)
            WriteFile(victim_, "someone else's");
    }
    void At(const QString& name) {
        EXPECT_TRUE(QFile::link(victim_, name)) << Str(name);
        names_ << name;
    }
    bool Holds(const QString& name) const { return names_.contains(name); }
    void ExpectUntouched(const std::string& context) const {
        for (const QString& name : names_)
            EXPECT_EQ(Str(QFileInfo(name).symLinkTarget()), Str(victim_))
                << context << ": " << Str(name);
        if (victimExists_) {
            EXPECT_EQ(ReadFile(victim_), QByteArray("someone else's")) << context;
        } else {
            EXPECT_FALSE(QFileInfo::exists(victim_)) << context;
        }
    }
    const char* Kind() const { return victimExists_ ? "to a file" : "to nothing yet"; }

private:
    QString victim_;
    bool victimExists_;
    QStringList names_;
};

std::string Context(const LinkArrangement& arrangement, const PlantedLinks& links) {
    return std::string(arrangement.name) + ", link " + links.Kind();
}

// Runs `body` on each arrangement of the settings file afresh, once with links
// that lead to someone else's file and once with links that lead to nothing
// yet: `body` plants them, and gets the real settings file and a context for
// its messages.
void RegistryTest::ForEachArrangementWithPlantedLinks(
    const std::function<void(const QString& real, PlantedLinks& links, const std::string& context)>&
        body) {
    for (const LinkArrangement& arrangement : kPlainAndLinked) {
        for (bool victimExists : {true, false}) {
            QTemporaryDir dir;
            QTemporaryDir elsewhere;
            const QString real = ArrangeAfresh(arrangement, dir);
            PlantedLinks links(elsewhere, victimExists);
            body(real, links, Context(arrangement, links));
        }
    }
}

QByteArray WithTop(int top) {
    RegistryStore stored;
    stored.SetValue(MainKey(), QStringLiteral("Top"), RegType::Dword,
                    RegistryStore::DwordData(quint32(top)));
    return stored.Serialize();
}

// An earlier save wrote "<file>.tmp-<pid>", a name anyone could foresee. A
// link there leads the save nowhere now: the settings reach the file the
// chain leads to, and the link and what it leads to stay as they were.
TEST_F(RegistryTest, ALinkAtTheOldTemporaryNameIsLeftAlone) {
    ForEachArrangementWithPlantedLinks([&](const QString& real, PlantedLinks& links,
                                           const std::string& context) {
        WriteFile(real, WithTop(7));
        links.At(real + QStringLiteral(".tmp-%1").arg(::getpid()));
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(MainKey(), false)) << context;
            reg.WriteInteger(QStringLiteral("Left"), 8);
            EXPECT_NO_THROW(reg.Flush()) << context;
        }
        EXPECT_NE(ReadFile(real).indexOf("\"Top\"=dword:00000007\r\n\"Left\"=dword:00000008"), -1)
            << context;
        EXPECT_FALSE(QFileInfo(real).isSymLink()) << context;
        EXPECT_EQ(QFileInfo(Path()).isSymLink(), real != Path()) << context;
        links.ExpectUntouched(context);
        EXPECT_TRUE(errors.isEmpty()) << context << ": " << Str(errors.join(u'\n'));
    });
}

// A link at the lock file's name would have the save create or lock a file
// somewhere else. The save fails instead, before it writes anything, and says
// why on standard error, naming the lock file; also when the link appears
// between creating the key and saving.
TEST_F(RegistryTest, ALinkAtTheLockFileFailsTheSaveAndNamesIt) {
    ForEachArrangementWithPlantedLinks([&](const QString& real, PlantedLinks& links,
                                           const std::string& context) {
        const QString lock = Path() + QStringLiteral(".lock");
        WriteFile(real, WithTop(7));
        WarningRecorder warnings;
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(MainKey(), false)) << context;
            reg.WriteInteger(QStringLiteral("Top"), 1);
            links.At(lock);
            EXPECT_EQ(Outcome([&] {
                          reg.Flush();
                          return "flushed";
                      }),
                      "error: Failed to set data for 'Top'")
                << context;
            EXPECT_EQ(Outcome([&] {
                          reg.CreateKey(SubKey("FormInfo"));
                          return "created";
                      }),
                      "error: Failed to create key " + Str(SubKey("FormInfo")))
                << context;
            EXPECT_FALSE(reg.OpenKey(SubKey("User_Info"), true)) << context;
            // The changes stay pending; releasing the object tries once more.
        }
        EXPECT_EQ(ReadFile(real), WithTop(7)) << context;
        // Beside the file nothing new; the planted link is the lock's name.
        EXPECT_EQ(QDir(QFileInfo(real).path())
                      .entryList({QFileInfo(real).fileName() + u'*'}, QDir::Files | QDir::System)
                      .size(),
                  real == Path() ? 2 : 1)
            << context;
        links.ExpectUntouched(context);
        // The flush, the key created and the key opened with creation.
        const QString named = lock + QStringLiteral(" is a symbolic link");
        EXPECT_GE(warnings.messages.filter(named).size(), 3)
            << context << ": " << Str(warnings.All());
    });
}

// A damaged file is set aside as "<file>.bad-<time>", or "-2", "-3"... when
// that name is taken. Links put at such names for the seconds around now stay
// as they are: the file goes to the first name where nothing stands.
void RegistryTest::ExpectDamagedFileSetAsideWhereNoLinkStands() {
    const QByteArray damaged = "Windows Registry Editor Version 5.00\r\n[oops\r\n";
    ForEachArrangementWithPlantedLinks([&](const QString& real, PlantedLinks& links,
                                           const std::string& context) {
        WriteFile(real, damaged);
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = -2; second <= 10; ++second) {
            const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
            links.At(real + QStringLiteral(".bad-") + stamp);
            links.At(real + QStringLiteral(".bad-%1-2").arg(stamp));
        }
        {
            TRegistry reg;
            EXPECT_FALSE(reg.KeyExists(MainKey())) << context;
            reg.CreateKey(MainKey());
        }
        const QFileInfo file(real);
        QStringList aside;
        for (const QString& name : QDir(file.path())
                                       .entryList({file.fileName() + QStringLiteral(".bad-*")},
                                                  QDir::Files | QDir::System))
            if (!links.Holds(file.dir().filePath(name)))
                aside << name;
        ASSERT_EQ(aside.size(), 1) << context << ": " << Str(aside.join(u' '));
        EXPECT_TRUE(aside[0].endsWith(QStringLiteral("-3"))) << context << ": " << Str(aside[0]);
        EXPECT_EQ(ReadFile(file.dir().filePath(aside[0])), damaged) << context;
        ASSERT_EQ(errors.size(), 1) << context;
        EXPECT_NE(errors[0].indexOf(aside[0]), -1) << context << ": " << Str(errors[0]);
        // The fresh file is written where the damaged one was.
        EXPECT_TRUE(RegistryStore::Parse(ReadFile(real)).KeyExists(MainKey())) << context;
        EXPECT_FALSE(QFileInfo(real).isSymLink()) << context;
        links.ExpectUntouched(context);
    });
}

TEST_F(RegistryTest, ADamagedFileIsSetAsideWhereNoLinkStands) {
    ExpectDamagedFileSetAsideWhereNoLinkStands();
}

// Where the file system has neither a rename that keeps what stands at the
// new name nor hard links, a plain rename sets the file aside, and only to a
// name where nothing stands: the planted links stay as they are.
TEST_F(RegistryTest, ADamagedFileIsSetAsideWhereNoLinkStandsWithoutExclusiveRenameOrLinks) {
    if (RanWithFailingCalls(NoExclusiveRenameNorLinks()))
        return;
    ExpectDamagedFileSetAsideWhereNoLinkStands();
}

// Where the damaged file cannot be renamed at all, it stays whole: the box
// says so once, no save writes over it, and each save names on standard
// error what it did not save.
TEST_F(RegistryTest, ADamagedFileThatCannotBeSetAsideIsNeverWrittenOver) {
    if (RanWithFailingCalls(NoRenameNorLinks()))
        return;
    const QByteArray damaged = "Windows Registry Editor Version 5.00\r\n[oops\r\n";
    for (const LinkArrangement& arrangement : kPlainAndLinked) {
        QTemporaryDir dir;
        const QString real = ArrangeAfresh(arrangement, dir);
        const std::string context = arrangement.name;
        WriteFile(real, damaged);
        WarningRecorder warnings;
        for (int start = 0; start < 2; ++start) {
            TRegistry reg;
            EXPECT_FALSE(reg.KeyExists(MainKey())) << context;
            ASSERT_TRUE(reg.OpenKey(SubKey("User_Info"), true)) << context;
            reg.WriteString(QStringLiteral("MyCall"), QStringLiteral("K1ABC"));
            EXPECT_EQ(Outcome([&] {
                          reg.Flush();
                          return "flushed";
                      }),
                      "flushed")
                << context;
        }
        EXPECT_EQ(ReadFile(real), damaged) << context;
        EXPECT_EQ(QDir(QFileInfo(real).path())
                      .entryList({QFileInfo(real).fileName() + u'*'}, QDir::Files | QDir::System)
                      .size(),
                  real == Path() ? 2 : 1) // the file, and the lock beside it
            << context;
        ASSERT_EQ(errors.size(), 1) << context << ": " << Str(errors.join(u'\n'));
        EXPECT_NE(errors[0].indexOf(QStringLiteral("does not save over it")), -1)
            << context << ": " << Str(errors[0]);
        EXPECT_NE(errors[0].indexOf(real), -1) << context << ": " << Str(errors[0]);
        const QStringList notSaved = warnings.messages.filter(
            QStringLiteral("Not saved: [") + SubKey("User_Info") + QStringLiteral("] MyCall"));
        EXPECT_EQ(notSaved.size(), 2) << context << ": " << Str(warnings.All());
    }
}

// A file may not grow past 4 KiB here, and the save needs more: it fails
// with the error of its first change, and the old settings stay whole with no
// temporary file beside them.
TEST_F(RegistryTest, AFailedWriteKeepsTheOldSettingsWhole) {
    if (RanUnderFileSizeLimit(4096))
        return;
    for (const LinkArrangement& arrangement : kPlainAndLinked) {
        QTemporaryDir dir;
        const QString real = ArrangeAfresh(arrangement, dir);
        WriteFile(real, WithTop(7));
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey(), false)) << arrangement.name;
        reg.WriteString(QStringLiteral("Big"), QString(20000, u'x'));
        EXPECT_EQ(Outcome([&] {
                      reg.Flush();
                      return "flushed";
                  }),
                  "error: Failed to set data for 'Big'")
            << arrangement.name;
        EXPECT_EQ(ReadFile(real), WithTop(7)) << arrangement.name;
        QStringList beside{QFileInfo(real).fileName()};
        if (real == Path())
            beside << QStringLiteral("Zorvdesk.reg.lock");
        EXPECT_EQ(QDir(QFileInfo(real).path())
                      .entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
                  beside)
            << arrangement.name;
    }
}

} // namespace
