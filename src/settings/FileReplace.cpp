#include "settings/FileReplace.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRandomLength = 12;
// Thirty-two symbols, so the low five bits of a random byte pick one evenly.
// Lower case only: a folder on a stick or a share may ignore letter case.
constexpr char kSymbols[] = "abcdefghijklmnopqrstuvwxyz234567";
constexpr char kTemporaryMark[] = ".tmp-";
constexpr qsizetype kTemporaryMarkLength = sizeof kTemporaryMark - 1;

// Empty with errno set when the kernel gives no random bytes.
QByteArray RandomLetters() {
    unsigned char random[kRandomLength];
    size_t filled = 0;
    while (filled < sizeof random) {
        const ssize_t n = ::getrandom(random + filled, sizeof random - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        filled += size_t(n);
    }
    QByteArray letters(kRandomLength, '\0');
    for (int i = 0; i < kRandomLength; ++i)
        letters[i] = kSymbols[random[i] & 31];
    return letters;
}

// The process's umask, read without setting it: umask() can only be read by
// changing it, and a file another thread creates meanwhile would get the
// changed one. The kernel reports it in /proc/self/status (a file that
// claims a size of 0, so it is read until it ends); only where /proc is not
// mounted is umask() set and set back.
mode_t CurrentUmask() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // Some fifty short lines; "Umask:" is among the first of them.
        char text[8192];
        const qsizetype filled = ReadUpTo(fd, text, sizeof text - 1);
        ::close(fd);
        text[filled < 0 ? 0 : filled] = '\0';
        const char* field = std::strstr(text, "\nUmask:");
        if (field) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(field + 7, &end, 8);
            if (end != field + 7 && (*end == '\n' || *end == '\0') && mask <= 0777)
                return mode_t(mask);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes it; false with errno set when the data did not reach the file.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The temporary file's name in the folder until it has replaced the target;
// removed if it never does.
class TemporaryName {
public:
    explicit TemporaryName(int folder) : folder_(folder) {}
    ~TemporaryName() {
        if (!name_.isEmpty() && !renamed_) {
            const int saved = errno;
            ::unlinkat(folder_, name_.constData(), 0);
            errno = saved;
        }
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    void Created(const QByteArray& name) { name_ = name; }
    void Renamed() { renamed_ = true; }
    const char* get() const { return name_.constData(); }

private:
    int folder_;
    QByteArray name_;
    bool renamed_ = false;
};

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

bool WriteAllBytes(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

qsizetype ReadUpTo(int fd, char* data, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

QString FileReplaceResult::Describe() const {
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    switch (failedAt) {
    case ReplaceStep::None:
        return QString();
    case ReplaceStep::OpenFolder:
        return QStringLiteral("cannot open the folder of %1: %2").arg(target, reason);
    case ReplaceStep::Create:
        return QStringLiteral("cannot create %1: %2").arg(temporary, reason);
    case ReplaceStep::Owner:
        return QStringLiteral("cannot give %1 the owner and group of %2: %3")
            .arg(temporary, target, reason);
    case ReplaceStep::Write:
        return QStringLiteral("cannot write %1: %2").arg(temporary, reason);
    case ReplaceStep::Mode:
        return QStringLiteral("cannot set the mode of %1: %2").arg(temporary, reason);
    case ReplaceStep::Flush:
        return QStringLiteral("cannot flush %1: %2").arg(temporary, reason);
    case ReplaceStep::Close:
        return QStringLiteral("cannot close %1: %2").arg(temporary, reason);
    case ReplaceStep::Rename:
        return QStringLiteral("cannot rename %1 to %2: %3").arg(temporary, target, reason);
    }
    return QString();
}

FileReplaceResult ReplaceFileWhole(const QString& target, const QByteArray& bytes,
                                   ForeignOwnership foreignOwnership,
                                   const TemporaryNameSource& names) {
    FileReplaceResult result;
    result.target = target;
    auto fail = [&](ReplaceStep step, int error) {
        result.failedAt = step;
        result.error = error;
        return result;
    };
    const QByteArray path = QFile::encodeName(target);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderName = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return fail(ReplaceStep::OpenFolder, EISDIR);

    // The folder itself, not its name: no search or read right is needed for
    // this, and every later step happens in this very folder.
    const Descriptor folder(
        ::open(folderName.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return fail(ReplaceStep::OpenFolder, errno);

    // Only a regular file has an owner and mode to keep; whatever else stands
    // at the name is simply replaced.
    struct stat old {};
    const bool exists = ::fstatat(folder.get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(old.st_mode);

    TemporaryName temporary(folder.get());
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        if (attempt == kTemporaryNameAttempts)
            return fail(ReplaceStep::Create, EEXIST);
        errno = 0;
        const QByteArray random = names ? names() : RandomLetters();
        if (random.isEmpty())
            return fail(ReplaceStep::Create, errno != 0 ? errno : EIO);
        // A long name is shortened to leave room for the mark and the letters.
        const QByteArray candidate =
            name.left(NAME_MAX - kTemporaryMarkLength - random.size()) + kTemporaryMark + random;
        result.temporary = QFile::decodeName(Join(folderName, candidate));
        fd = ::openat(folder.get(), candidate.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            temporary.Created(candidate);
        else if (errno != EEXIST)
            return fail(ReplaceStep::Create, errno);
    }
    Descriptor file(fd);

    if (exists) {
        struct stat now {};
        if (::fstat(file.get(), &now) != 0)
            return fail(ReplaceStep::Owner, errno);
        if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
            ::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
            if (foreignOwnership == ForeignOwnership::Decline)
                return fail(ReplaceStep::Owner, errno);
            // Another user's file becomes the operator's; its group stays
            // where the operator belongs to it.
            (void)::fchown(file.get(), uid_t(-1), old.st_gid);
        }
    }
    if (!WriteAllBytes(file.get(), bytes))
        return fail(ReplaceStep::Write, errno);
    // The mode last: a change of owner and a write both clear set-id bits.
    if (::fchmod(file.get(), exists ? old.st_mode & 07777 : 0666 & ~CurrentUmask()) != 0)
        return fail(ReplaceStep::Mode, errno);
    if (::fsync(file.get()) != 0)
        return fail(ReplaceStep::Flush, errno);
    if (!file.Close())
        return fail(ReplaceStep::Close, errno);
    if (::renameat(folder.get(), temporary.get(), folder.get(), name.constData()) != 0)
        return fail(ReplaceStep::Rename, errno);
    temporary.Renamed();
    // The new entry reaches the disk with the folder; a folder that cannot be
    // opened for reading only leaves that to the kernel's next write-back.
    const Descriptor readable(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.get() >= 0)
        (void)::fsync(readable.get());
    result.replaced = true;
    return result;
}
