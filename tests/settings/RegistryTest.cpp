// The registry class over the real file in the test's private XDG_CONFIG_HOME.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "RegistryFiles.h"
#include "platform/ErrorBox.h"
#include "platform/Registry.h"

namespace {

using namespace RegistryFiles;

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
    const RegistryStore file = Read();
    const RegistryValue* call = file.FindValue(SubKey("User_Info"), QStringLiteral("MyCall"));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->data, RegistryStore::StringData(QStringLiteral("K1ABC")));
}

TEST_F(RegistryTest, RefusesNamesTheFileCannotHold) {
    TRegistry reg;
    EXPECT_EQ(Outcome([&] {
                  reg.CreateKey(QStringLiteral("Software\\Bad\nName"));
                  return "created";
              }),
              "error: Failed to create key Software\\Bad\nName");
    EXPECT_FALSE(reg.OpenKey(QString(256, u'k'), true));
    ASSERT_TRUE(reg.OpenKey(MainKey(), true));
    EXPECT_EQ(Outcome([&] {
                  reg.WriteInteger(QStringLiteral("a\tb"), 1);
                  return "written";
              }),
              "error: Failed to set data for 'a\tb'");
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

TEST_F(RegistryTest, SaveKeepsThePermissionsAndFollowsASymbolicLink) {
    {
        TRegistry reg;
        reg.CreateKey(MainKey());
    }
    const QByteArray path = QFile::encodeName(Path());
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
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

} // namespace
