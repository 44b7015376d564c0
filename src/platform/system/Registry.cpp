#include "platform/system/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/controls/ErrorBox.h"
#include "settings/FileReplace.h"
#include "settings/LinkChain.h"
#include "settings/RegistryStore.h"

namespace {

// Limits of the registry itself (a key name of 255 characters, 512 levels, a
// value name of 16383 characters). A line break of any kind cannot stand in a
// name of the export format either.
constexpr int kMaxKeyName = RegistryStore::kMaxKeyNameLength;
constexpr int kMaxKeyDepth = RegistryStore::kMaxKeyDepth;
constexpr int kMaxValueName = RegistryStore::kMaxValueNameLength;
// Another console holds the lock only while it writes a few kilobytes; a
// lock still held after this long belongs to a console that hangs.
constexpr auto kLockPatience = std::chrono::seconds(3);

// A name the console never writes: one with a control character, or with a
// line break that the file could not hold on the name's line (NEL, U+2028).
bool RefusedName(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; }) ||
           RegistryStore::LineBreakIn(name) != 0;
}

bool ValidKeyPath(const QString& normalized) {
    const QStringList parts = normalized.split(u'\\', Qt::SkipEmptyParts);
    return parts.size() <= kMaxKeyDepth &&
           std::all_of(parts.begin(), parts.end(), [](const QString& part) {
               return part.size() <= kMaxKeyName && !RefusedName(part);
           });
}

QString ConfigHome() {
    QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QFile::decodeName(xdg);
    QByteArray home = qgetenv("HOME");
    return (home.isEmpty() ? QDir::homePath() : QFile::decodeName(home)) +
           QStringLiteral("/.config");
}

QString SettingsFolder() {
    return QFileInfo(TRegistry::FilePath()).path();
}

QString OsError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString LockFilePath() {
    return TRegistry::FilePath() + QStringLiteral(".lock");
}

// Opens (creating it when missing) the lock file, which must be a regular
// file of its own: in a shared or synced folder a link may have been put at
// its name, and following it would create or lock a file somewhere else. The
// descriptor, or -1 with `error` naming the lock file and the fault.
int OpenLockFile(QString& error) {
    const QString path = LockFilePath();
    const QByteArray name = QFile::encodeName(path);
    // Not blocking, no controlling terminal: whatever stands at the name is
    // only looked at, never waited on.
    const int fd = ::open(name.constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int openError = errno;
        struct stat st {};
        if (openError == ELOOP && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            error = QStringLiteral("the lock file %1 is a symbolic link; a lock file is never "
                                   "followed (remove the link)")
                        .arg(path);
        else
            error = QStringLiteral("the lock file %1 cannot be opened: %2")
                        .arg(path, OsError(openError));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = QStringLiteral("the lock file %1 is not a regular file (remove it)").arg(path);
        return -1;
    }
    return fd;
}

// The advisory lock that keeps two consoles from replacing the file at the
// same moment. Held for one read-modify-replace, released by the destructor
// (or by the kernel, should the process die).
class SettingsLock {
public:
    SettingsLock() {
        fd_ = OpenLockFile(error_);
        if (fd_ < 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error_ = QStringLiteral("cannot lock %1: %2").arg(LockFilePath(), OsError(errno));
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                error_ = QStringLiteral("another console holds the lock %1").arg(LockFilePath());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        locked_ = true;
    }
    ~SettingsLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    bool Locked() const { return locked_; }
    QString Error() const { return error_; }

private:
    int fd_ = -1;
    bool locked_ = false;
    QString error_;
};

// What the settings file holds now.
struct SettingsFile {
    enum State {
        Missing,  // no file: a first start
        Loaded,   // read and parsed
        Damaged,  // there, but not a settings file: to be set aside
        Dangling, // a link to nothing: reported, left in place
    };
    State state = Missing;
    RegistryStore store; // empty unless Loaded
    QString problem;     // why Damaged or Dangling
    // Where the name leads: the file itself, or the end of its chain of links.
    QString target;
    bool throughLink = false;
};

// Reads only a regular file, and no more of it than a settings file can
// hold: a pipe, a device or an endless file must neither stall the start nor
// fill the memory.
SettingsFile ReadSettingsFile() {
    SettingsFile file;
    const QString path = TRegistry::FilePath();
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return file;
        file.state = SettingsFile::Damaged;
        file.problem = QStringLiteral("it cannot be read: %1").arg(OsError(errno));
        return file;
    }
    const LinkChainEnd chain = FollowLinkChain(path);
    if (!chain.ends) {
        file.state = SettingsFile::Dangling;
        file.problem = QStringLiteral("it is a chain of links that ends in no file (%1)")
                           .arg(OsError(chain.error));
        return file;
    }
    file.target = chain.path;
    file.throughLink = chain.throughLink;
    const QString& target = file.target;
    const QByteArray name = QFile::encodeName(target);
    auto damaged = [&](const QString& problem) {
        file.state = SettingsFile::Damaged;
        file.problem = problem;
        return file;
    };
    if (::stat(name.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return damaged(QStringLiteral("it cannot be read: %1").arg(OsError(errno)));
        file.state = SettingsFile::Dangling;
        file.problem = QStringLiteral("it is a link to %1, which does not exist").arg(target);
        return file;
    }
    auto tooLarge = [&] {
        return damaged(QStringLiteral("it is larger than the %1 bytes a settings file may hold")
                           .arg(RegistryStore::kMaxFileBytes));
    };
    if (!S_ISREG(st.st_mode))
        return damaged(QStringLiteral("it is not a regular file"));
    if (st.st_size > RegistryStore::kMaxFileBytes)
        return tooLarge();
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return damaged(QStringLiteral("it cannot be read: %1").arg(OsError(errno)));
    QByteArray bytes;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int readError = 0;
    if (regular) {
        // One byte more than allowed tells a file that grew since the check.
        bytes.resize(RegistryStore::kMaxFileBytes + 1);
        const qsizetype done = ReadUpTo(fd, bytes.data(), bytes.size());
        if (done < 0)
            readError = errno;
        bytes.truncate(done < 0 ? 0 : done);
    }
    ::close(fd);
    if (!regular)
        return damaged(QStringLiteral("it is not a regular file"));
    if (readError != 0)
        return damaged(QStringLiteral("it cannot be read: %1").arg(OsError(readError)));
    if (bytes.size() > RegistryStore::kMaxFileBytes)
        return tooLarge();
    try {
        file.store = RegistryStore::Parse(bytes);
        file.state = SettingsFile::Loaded;
    } catch (const RegistryParseError& e) {
        file.state = SettingsFile::Damaged;
        file.problem = QStringLiteral("line %1: %2").arg(e.Line()).arg(e.Reason());
    }
    return file;
}

// Names tried for one damaged file in one second before it is given up.
constexpr int kAsideNames = 100;

// Renames `from` to `to` only while nothing stands at `to`, a link included;
// false with errno set (EEXIST when the name is taken).
bool RenameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename (NFS): a second name made by
    // link() never replaces anything either, and then the first one goes.
    if (::link(source.constData(), destination.constData()) == 0) {
        if (::unlink(source.constData()) == 0)
            return true;
        const int error = errno;
        ::unlink(destination.constData());
        errno = error;
        return false;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    // Nor hard links (many FUSE mounts of synced folders): a plain rename,
    // once nothing stands at the new name. Only a file put there in the
    // moment between the look and the rename could be replaced.
    struct stat st {};
    if (::lstat(destination.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::rename(source.constData(), destination.constData()) == 0;
}

// Moves a damaged file out of the way, so nothing the operator had is lost
// and the next save can write a fresh one; false when it stays where it is,
// and then no save may write over it. The caller holds the lock.
//
// Behind a link, the damaged file is the one the link names: it is set aside
// beside itself and the link stays, so the next save writes through the link
// again (a synced or managed settings folder keeps its arrangement). What is
// no file at all (a device, a pipe, a folder) is not ours to move: then the
// name itself is set aside.
//
// The error box tells of each damaged file once a run: a file that could not
// be set aside at start is tried again at every save, without a second box.
bool SetDamagedFileAside(const SettingsFile& file) {
    static QSet<QString> stuck; // told already: could not be set aside
    const QString path = TRegistry::FilePath();
    QString damaged = path;
    struct stat st {};
    if (file.throughLink && ::lstat(QFile::encodeName(file.target).constData(), &st) == 0 &&
        S_ISREG(st.st_mode))
        damaged = file.target;
    // Whatever stands at a name already (an earlier damaged file, or a link
    // put there in a shared folder) stays as it is: the next name is tried.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = damaged + QStringLiteral(".bad-") + stamp;
    bool keptAside = RenameWithoutReplacing(damaged, aside);
    for (int n = 2; !keptAside && errno == EEXIST && n <= kAsideNames; ++n) {
        aside = damaged + QStringLiteral(".bad-%1-%2").arg(stamp).arg(n);
        keptAside = RenameWithoutReplacing(damaged, aside);
    }
    const int renameError = errno;
    if (!keptAside) {
        if (stuck.contains(damaged))
            return false;
        stuck.insert(damaged);
    }

    QString message =
        damaged == path
            ? QStringLiteral("The settings file %1 is damaged (%2).\n\n").arg(path, file.problem)
            : QStringLiteral("The settings file %1 is a link to %2, which is damaged (%3).\n\n")
                  .arg(path, damaged, file.problem);
    if (keptAside)
        message += damaged == path
                       ? QStringLiteral("It has been kept as %1. Zorvdesk goes on with its design "
                                        "settings and saves a fresh file when it closes.")
                             .arg(aside)
                       : QStringLiteral("It has been kept as %1. Zorvdesk goes on with its design "
                                        "settings and saves a fresh file through the link when "
                                        "it closes.")
                             .arg(aside);
    else
        message += QStringLiteral("It could not be kept aside as %1 (%2). Zorvdesk goes on "
                                  "with its design settings and does not save over it.")
                       .arg(aside, OsError(renameError));
    qWarning("%s", qPrintable(message));
    ShowErrorBox(message);
    return keptAside;
}

// A link that leads nowhere is the operator's own arrangement (a folder on a
// drive not yet mounted, say): it is reported, once per run, and left alone;
// the first save writes the file it names.
void ReportDanglingLink(const QString& problem) {
    static QSet<QString> reported;
    const QString path = TRegistry::FilePath();
    if (reported.contains(path + problem))
        return;
    reported.insert(path + problem);
    const QString message =
        QStringLiteral("The settings file %1 cannot be read: %2.\n\nZorvdesk goes on with "
                       "its design settings and saves them through the link when it closes.")
            .arg(path, problem);
    qWarning("%s", qPrintable(message));
    ShowErrorBox(message);
}

// Reads the file; a damaged one is set aside under the lock (unless another
// console replaced it with a sound one meanwhile) and an empty store returned.
RegistryStore LoadOrSetAside() {
    SettingsFile file = ReadSettingsFile();
    if (file.state == SettingsFile::Damaged) {
        SettingsLock lock;
        file = ReadSettingsFile();
        if (file.state == SettingsFile::Damaged)
            SetDamagedFileAside(file);
    }
    if (file.state == SettingsFile::Dangling)
        ReportDanglingLink(file.problem);
    return std::move(file.store);
}

} // namespace

TRegistry::TRegistry()
    : store_(std::make_unique<RegistryStore>(LoadOrSetAside())),
      onDisk_(std::make_unique<RegistryStore>(*store_)) {}

TRegistry::~TRegistry() {
    if (pending_.empty())
        return;
    try {
        Flush();
    } catch (const std::exception& e) {
        qWarning("Settings not saved to %s: %s", qPrintable(FilePath()), e.what());
    }
}

QString TRegistry::PendingNames() const {
    // "[key] name, name; [key] ...", keys in the order of their first change.
    QStringList keys;
    QHash<QString, QStringList> names;
    for (const Change& change : pending_) {
        if (!names.contains(change.key))
            keys << change.key;
        QStringList& ofKey = names[change.key];
        const QString name = change.name.isEmpty() ? QStringLiteral("@") : change.name;
        if (change.isValue && !ofKey.contains(name))
            ofKey << name;
    }
    QStringList parts;
    for (const QString& key : keys)
        parts
            << (QStringLiteral("[%1] ").arg(key) + names[key].join(QStringLiteral(", "))).trimmed();
    return parts.join(QStringLiteral("; "));
}

QString TRegistry::FilePath() {
    return ConfigHome() + QStringLiteral("/VarnholmSystems/Zorvdesk.reg");
}

QString TRegistry::Resolve(const QString& path) const {
    if (path.startsWith(u'\\') || !hasCurrentKey_)
        return RegistryStore::NormalizePath(path);
    return RegistryStore::NormalizePath(currentKey_ + u'\\' + path);
}

void TRegistry::CheckWritable(const QString& path) {
    const QString folder = SettingsFolder();
    auto refuse = [&](const QString& why) {
        qWarning("Settings folder %s: %s", qPrintable(folder), qPrintable(why));
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(path).toStdString());
    };
    if (!ValidKeyPath(Resolve(path)))
        refuse(QStringLiteral("the key name %1 is not allowed").arg(path));
    if (!QDir().mkpath(folder))
        refuse(QStringLiteral("cannot be created"));
    // Creating the lock file proves the folder takes new files, also for root
    // on a read-only file system, where access() alone would not tell.
    QString lockError;
    const int fd = OpenLockFile(lockError);
    if (fd < 0)
        refuse(lockError);
    ::close(fd);
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        refuse(OsError(errno));
}

void TRegistry::CreateKey(const QString& path) {
    CheckWritable(path);
    const QString key = Resolve(path);
    if (store_->KeyExists(key))
        return;
    store_->CreateKey(key);
    pending_.push_back(Change{key, {}, false, 0, {}});
}

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
    const QString key = Resolve(path);
    if (!store_->KeyExists(key)) {
        if (!canCreate)
            return false;
        try {
            CreateKey(path);
        } catch (const ERegistryException&) {
            return false;
        }
    }
    currentKey_ = key;
    hasCurrentKey_ = true;
    return true;
}

bool TRegistry::KeyExists(const QString& path) {
    return store_->KeyExists(Resolve(path));
}

void TRegistry::CloseKey() {
    currentKey_.clear();
    hasCurrentKey_ = false;
}

QString TRegistry::ReadString(const QString& name) {
    const RegistryValue* value = store_->FindValue(currentKey_, name);
    if (!value)
        return {};
    if (value->type != RegType::Sz && value->type != RegType::ExpandSz)
        throw ERegistryException(
            QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
    return RegistryStore::StringFromData(value->data);
}

int TRegistry::ReadInteger(const QString& name) {
    const RegistryValue* value = store_->FindValue(currentKey_, name);
    if (!value || value->data.size() > 4)
        throw ERegistryException(
            QStringLiteral("Failed to get data for '%1'").arg(name).toStdString());
    if (value->type != RegType::Dword)
        throw ERegistryException(
            QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
    QByteArray bytes = value->data;
    bytes.resize(4, '\0');
    return int(qFromLittleEndian<quint32>(bytes.constData()));
}

bool TRegistry::ReadBool(const QString& name) {
    return ReadInteger(name) != 0;
}

void TRegistry::SetValue(const QString& name, quint32 type, const QByteArray& data) {
    if (name.size() > kMaxValueName || RefusedName(name))
        throw ERegistryException(
            QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
    store_->SetValue(currentKey_, name, type, data);
    pending_.push_back(Change{currentKey_, name, true, type, data});
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    SetValue(name, RegType::Sz, RegistryStore::StringData(value));
}

void TRegistry::WriteInteger(const QString& name, int value) {
    SetValue(name, RegType::Dword, RegistryStore::DwordData(quint32(value)));
}

void TRegistry::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::Flush() {
    if (pending_.empty())
        return;
    const Change& first = pending_.front();
    auto refuse = [&](const QString& why) {
        qWarning("Settings not saved to %s: %s", qPrintable(FilePath()), qPrintable(why));
        const QString message = first.isValue
                                    ? QStringLiteral("Failed to set data for '%1'").arg(first.name)
                                    : QStringLiteral("Failed to create key %1").arg(first.key);
        throw ERegistryException(message.toStdString());
    };

    if (!QDir().mkpath(SettingsFolder()))
        refuse(QStringLiteral("the folder %1 cannot be created").arg(SettingsFolder()));
    SettingsLock lock;
    if (!lock.Locked())
        refuse(lock.Error());

    // Another console may have saved since this object read the file: start
    // from what is on disk now and lay this object's changes over it.
    SettingsFile file = ReadSettingsFile();
    if (file.state == SettingsFile::Damaged && !SetDamagedFileAside(file)) {
        // The damaged file is all the operator has of the old settings (and
        // may be repaired by hand): it stays whole. What this save held is
        // named, since it is lost with the console's close.
        qWarning("Settings not saved to %s: the file is damaged and could not be kept aside, "
                 "so it is left as it is. Not saved: %s",
                 qPrintable(FilePath()), qPrintable(PendingNames()));
        pending_.clear();
        return;
    }
    const RegistryStore base =
        file.state == SettingsFile::Loaded || file.state == SettingsFile::Missing
            ? std::move(file.store)
            : *onDisk_;
    auto merge = [&](const std::vector<bool>& leftOut) {
        RegistryStore merged = base;
        for (size_t i = 0; i < pending_.size(); ++i) {
            const Change& change = pending_[i];
            if (leftOut[i])
                continue;
            if (change.isValue)
                merged.SetValue(change.key, change.name, change.type, change.data);
            else
                merged.CreateKey(change.key);
        }
        return merged;
    };

    // The next start reads no file beyond the limit, so no save writes one:
    // the edits take any length, and a huge paste must not cost every other
    // setting at the next start. The changes that grow the file most are left
    // out, one at a time, until the rest fits; a change that does not grow it
    // is never left out. What is left out keeps what the file held and is
    // named in the error, after everything else has been saved.
    const auto fits = [](const RegistryStore& store) {
        return store.WrittenSize() <= RegistryStore::kMaxFileBytes;
    };
    std::vector<bool> leftOut(pending_.size(), false);
    RegistryStore merged = merge(leftOut);
    if (!fits(merged)) {
        std::vector<std::pair<qint64, size_t>> growth; // bytes it adds, change
        for (size_t i = 0; i < pending_.size(); ++i) {
            const Change& change = pending_[i];
            qint64 added =
                base.KeyExists(change.key) ? 0 : RegistryStore::WrittenKeySize(change.key);
            if (change.isValue) {
                added += RegistryStore::WrittenSize({change.name, change.type, change.data});
                if (const RegistryValue* old = base.FindValue(change.key, change.name))
                    added -= RegistryStore::WrittenSize(*old);
            }
            if (added > 0)
                growth.emplace_back(added, i);
        }
        std::stable_sort(growth.begin(), growth.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        bool fitting = false;
        for (auto next = growth.begin(); next != growth.end() && !fitting; ++next) {
            leftOut[next->second] = true;
            merged = merge(leftOut);
            fitting = fits(merged);
        }
        if (!fitting)
            refuse(QStringLiteral("the file would be larger than %1 bytes")
                       .arg(RegistryStore::kMaxFileBytes));
    }
    QStringList tooLarge;
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (!leftOut[i])
            continue;
        const Change& change = pending_[i];
        tooLarge << (change.isValue ? QStringLiteral("Failed to set data for '%1'").arg(change.name)
                                    : QStringLiteral("Failed to create key %1").arg(change.key));
        qWarning("Settings: %s in %s left out: the file would grow past the %lld bytes a start "
                 "reads; it keeps what it held",
                 qPrintable(change.isValue ? change.name : QStringLiteral("the key")),
                 qPrintable(change.key), RegistryStore::kMaxFileBytes);
    }
    tooLarge.removeDuplicates();

    // Replace the file at the end of a chain of symbolic links, so every link
    // stays a link.
    const LinkChainEnd chain = FollowLinkChain(FilePath());
    if (!chain.ends)
        refuse(QStringLiteral("%1 is a chain of links that ends in no file (%2)")
                   .arg(FilePath(), OsError(chain.error)));
    // The operator's mode stays, and so do the owner and group where they can
    // be given to the new file (root saving a user's settings gives them back).
    const FileReplaceResult replaced =
        ReplaceFileWhole(chain.path, merged.Serialize(), ForeignOwnership::Ignore);
    if (!replaced.replaced)
        refuse(replaced.Describe());
    *onDisk_ = merged;
    *store_ = std::move(merged);
    pending_.clear();
    if (!tooLarge.isEmpty())
        throw ERegistryException(tooLarge.join(u'\n').toStdString());
}
