/*
 * Helpers that let the settings tests read, write, build and inspect the console's registry file
 * through RegistryStore. Path and Exists locate the file via TRegistry::FilePath; ReadBytes and
 * WriteBytes move raw bytes, and Read and Write parse and serialise on top of them. Problems show
 * up as gtest failures rather than exceptions, so a helper still returns a usable value. SetDword,
 * SetText, Dword and Text take only the last key level and put it below MainKey. Complete builds
 * the baseline store that tests edit before starting a console, and the FailingCall lists describe
 * which system calls the failing-call support should refuse.
 */
#include "RegistryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include "platform/system/Registry.h"

namespace RegistryFiles {

QString MainKey() {
    return QStringLiteral("Software\\VarnholmSystems\\Zorvdesk");
}
// The name is read as Latin-1 and joined with one backslash, so SubKey("FormInfo") gives
// "Software\VarnholmSystems\Zorvdesk\FormInfo".
QString SubKey(const char* name) {
    return MainKey() + u'\\' + QLatin1String(name);
}

QString Path() {
    return TRegistry::FilePath();
}
bool Exists() {
    return QFileInfo::exists(Path());
}

QByteArray ReadBytes() {
    QFile file(Path());
    // A failed open marks the test failed but still returns empty bytes, so callers keep going
    // with a value.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << Path().toStdString();
        return {};
    }
    return file.readAll();
}

RegistryStore Read() {
    try {
        // An unreadable file gives empty bytes, which Parse rejects as empty (see the Empty
        // bad-input case), so such a test reports both the read failure and the parse failure.
        return RegistryStore::Parse(ReadBytes());
    } catch (const RegistryParseError& e) {
        ADD_FAILURE() << "registry file does not parse: " << e.what();
        return {};
    }
}

void WriteBytes(const QByteArray& bytes) {
    // mkpath first creates any missing parent folders, so a write works after Remove or in a fresh
    // settings folder.
    QDir().mkpath(QFileInfo(Path()).path());
    QFile file(Path());
    // ASSERT inside a void helper only returns from this function; the calling test carries on
    // unless it checks for a fatal failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // write returns the number of bytes actually written, so a short write fails the test here.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void Write(const RegistryStore& store) {
    WriteBytes(store.Serialize());
}

std::vector<FailingCall> NoExclusiveRenameNorLinks() {
    // The renameat2 entry carries RENAME_NOREPLACE so that, as the header describes, the exclusive
    // rename is refused with EINVAL. SYS_link exists only on some architectures, hence the guard.
    return {
        {SYS_renameat2, EINVAL, 4, RENAME_NOREPLACE},
        {SYS_linkat, EPERM},
#ifdef SYS_link
        {SYS_link, EPERM},
#endif
    };
}

std::vector<FailingCall> NoRenameNorLinks() {
    // Starts from the exclusive-rename list and appends refusals of every rename call. renameat2
    // therefore appears twice: once with EINVAL and once with EPERM.
    std::vector<FailingCall> calls = NoExclusiveRenameNorLinks();
    calls.insert(calls.end(), {
                                  {SYS_renameat2, EPERM},
                                  {SYS_renameat, EPERM},
#ifdef SYS_rename
                                  {SYS_rename, EPERM},
#endif
                              });
    return calls;
}

QStringList SetAside() {
    QFileInfo info(Path());
    // Lists regular and system entries named after the registry file plus ".bad-". QDir::Name
    // sorts them, so tests can compare lists in a stable order.
    return QDir(info.path())
        .entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files | QDir::System,
                   QDir::Name);
}

void Remove() {
    QFileInfo info(Path());
    // The pattern is the file name followed by any suffix, so the lock file and any set-aside
    // copies are removed as well; remove's result is not checked.
    QDir dir(info.path());
    // Links that lead nowhere and pipes are "system" entries to QDir.
    for (const QString& name : dir.entryList({info.fileName() + u'*'}, QDir::Files | QDir::System))
        dir.remove(name);
}

void SetDword(RegistryStore& store, const char* key, const char* name, int value) {
    // The int is cast to quint32, so -1 is stored as ffffffff, as Complete does for the unset baud
    // rates.
    store.SetValue(SubKey(key), QLatin1String(name), RegType::Dword,
                   RegistryStore::DwordData(quint32(value)));
}

int Dword(const RegistryStore& store, const char* key, const char* name) {
    const RegistryValue* v = store.FindValue(SubKey(key), QLatin1String(name));
    // A matching type is not enough: the data must also be exactly four bytes, because a parsed
    // dword value can hold another length. The bytes are read little-endian.
    if (!v || v->type != RegType::Dword || v->data.size() != 4) {
        ADD_FAILURE() << key << "\\" << name << " is not a dword";
        return 0;
    }
    return int(qFromLittleEndian<quint32>(v->data.constData()));
}

QString Text(const RegistryStore& store, const char* key, const char* name) {
    const RegistryValue* v = store.FindValue(SubKey(key), QLatin1String(name));
    // Only RegType::Sz passes, so an ExpandSz value also fails the test.
    if (!v || v->type != RegType::Sz) {
        ADD_FAILURE() << key << "\\" << name << " is not a text";
        return {};
    }
    return RegistryStore::StringFromData(v->data);
}

void SetText(RegistryStore& store, const char* key, const char* name, const QString& text) {
    store.SetValue(SubKey(key), QLatin1String(name), RegType::Sz, RegistryStore::StringData(text));
}

RegistryStore Complete() {
    // Five FormInfo, six User_Info, fifteen User_Custom (three per button), three Radio_Serial and
    // three GPS_Serial values make 32 in all.
    RegistryStore s;
    SetDword(s, "FormInfo", "Top", 120);
    SetDword(s, "FormInfo", "Left", 80);
    SetDword(s, "FormInfo", "Height", 760);
    SetDword(s, "FormInfo", "Width", 1078);
    SetDword(s, "FormInfo", "StyleIndex", 3);
    SetText(s, "User_Info", "MyCall", QStringLiteral("K1ABC"));
    SetText(s, "User_Info", "Operator", QStringLiteral("W1XYZ"));
    SetText(s, "User_Info", "Rig", QStringLiteral("FT-991"));
    // The quotes and the backslash force escaping whenever this text is written.
    SetText(s, "User_Info", "Antenna", QStringLiteral("Dipole \"80m\" \\ Loop"));
    SetText(s, "User_Info", "MyGrid", QStringLiteral("FN42aa"));
    SetText(s, "User_Info", "MyState", QStringLiteral("MA"));
    const struct {
        int enabled;
        const char* caption;
        const char* command;
    } buttons[] = {{1, "Tune", "AC002;"},
                   {1, "Split", "ST1;"},
                   {1, "Lo Pwr", "PC010;"},
                   {0, "Band Up", "BU0;"},
                   {1, "Mox", "MX1;"}};
    // Numbering starts at 1: buttons[0] becomes Usr1ButtonEnabled, Usr1Caption and User1Command.
    for (int i = 0; i < 5; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        SetDword(s, "User_Custom", ("Usr" + n + "ButtonEnabled").constData(), buttons[i].enabled);
        SetText(s, "User_Custom", ("Usr" + n + "Caption").constData(),
                QLatin1String(buttons[i].caption));
        SetText(s, "User_Custom", ("User" + n + "Command").constData(),
                QLatin1String(buttons[i].command));
    }
    // The ports are empty texts and the bauds -1 (stored as ffffffff); the flood test overwrites
    // these with a real device path and baud.
    SetText(s, "Radio_Serial", "CatSerCommPort", QString());
    SetDword(s, "Radio_Serial", "CatSerCommBaudrate", -1);
    SetDword(s, "Radio_Serial", "CatSerCommRTS", 0);
    SetText(s, "GPS_Serial", "GpsSerCommPort", QString());
    SetDword(s, "GPS_Serial", "GpsSerCommBaudrate", -1);
    SetDword(s, "GPS_Serial", "GpsSyncInterval", 1800);
    return s;
}

} // namespace RegistryFiles
