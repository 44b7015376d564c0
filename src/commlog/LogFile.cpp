#include "commlog/LogFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "settings/LinkChain.h"

QByteArray LogFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLocal8Bit();
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

[[noreturn]] void ThrowCreateError(const QString& fileName, int error) {
    const QString message = QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QFileInfo(fileName).absoluteFilePath(),
                                     QString::fromLocal8Bit(std::strerror(error)));
    throw EFCreateError(message.toLocal8Bit().toStdString());
}

// The temporary file until it has replaced the target; removed if it never does.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& target) : path_(target + ".XXXXXX") {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(path_.constData());
    }
    int fd() const { return fd_; }
    const char* path() const { return path_.constData(); }
    // Closes the file; false with errno set when the data did not reach it.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Renamed() { renamed_ = true; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Every byte or false with errno set; a write that takes nothing (a full
// device) counts as a full disk.
bool WriteAll(int fd, const QByteArray& bytes) {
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

// The mode a file created in the ordinary way would get, or the mode of the
// file being replaced, so a save changes no one's access to it.
mode_t ModeFor(bool exists, const struct stat& old) {
    if (exists)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Access lists and other extended attributes (labels, tags of a desktop's file
// manager) belong to the file, and a new file would not carry them. A file
// whose attributes cannot be listed may have some.
bool HasExtendedAttributes(const QByteArray& path) {
    const ssize_t listed = ::listxattr(path.constData(), nullptr, 0);
    if (listed > 0 || (listed < 0 && errno != ENOTSUP))
        return true;
    // Some file systems keep an access list without listing it.
    return ::getxattr(path.constData(), "system.posix_acl_access", nullptr, 0) >= 0;
}

// A replace through a new file would give the name a new file: another
// owner, no other hard links, no access list or other attributes, a regular
// file in place of a device or pipe. Such a file is written where it is.
bool MustWriteInPlace(const QByteArray& path, const struct stat& st) {
    return !S_ISREG(st.st_mode) || st.st_nlink > 1 || st.st_uid != ::geteuid() ||
           HasExtendedAttributes(path);
}

// The new file takes the old one's owner and group (a log kept for a group,
// say dialout, stays readable by it); false when they cannot be given to it,
// as for a group the operator is not in.
bool TakeOwnership(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    return (now.st_uid == old.st_uid && now.st_gid == old.st_gid) ||
           ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

bool TemporaryRouteRefused(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Writes into the file itself: truncated, then filled, every write and the
// final flush checked.
void WriteInPlace(const QString& fileName, const QByteArray& path, const QByteArray& bytes) {
    // Not blocking at the open: a pipe without a reader fails at once instead
    // of stalling the window.
    const int fd = ::open(path.constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        ThrowCreateError(fileName, errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A device or pipe has nothing to flush to a disk.
    if (!WriteAll(fd, bytes) || (regular && ::fsync(fd) != 0)) {
        const int error = errno;
        ::close(fd);
        ThrowCreateError(fileName, error);
    }
    if (::close(fd) != 0)
        ThrowCreateError(fileName, errno);
}

// Replaces the file through a temporary one beside it, so a save that fails
// part-way never leaves a truncated log. False, with nothing changed, where
// that route would change the file's arrangement (a folder that takes no new
// files, an owner or group the new file cannot be given): the file is then
// written in place.
bool ReplaceThroughTemporaryFile(const QString& fileName, const QByteArray& path,
                                 const QByteArray& bytes, bool exists, const struct stat& st) {
    TemporaryFile temp(path);
    if (temp.fd() < 0) {
        // A folder that takes no new files still lets the operator write a
        // file of theirs that is in it.
        if (exists && TemporaryRouteRefused(errno))
            return false;
        ThrowCreateError(fileName, errno);
    }
    if (exists && !TakeOwnership(temp.fd(), st))
        return false;
    // Every step must succeed before the old file is replaced: a short write
    // (disk full, file-size limit) must never leave a truncated log behind.
    // The mode is set after the owner, whose change clears set-id bits.
    if (::fchmod(temp.fd(), ModeFor(exists, st)) != 0 || !WriteAll(temp.fd(), bytes) ||
        ::fsync(temp.fd()) != 0 || !temp.Close() || ::rename(temp.path(), path.constData()) != 0)
        ThrowCreateError(fileName, errno);
    temp.Renamed();
    return true;
}

} // namespace

void SaveLogFile(const QString& fileName, const QByteArray& bytes) {
    // A link is followed as the kernel follows it: the links stay, and the file
    // at the end of the chain is written, or created when it is not there yet.
    const LinkChainEnd chain = FollowLinkChain(fileName);
    if (!chain.ends)
        ThrowCreateError(fileName, chain.error);
    const QByteArray path = QFile::encodeName(chain.path);
    struct stat st {};
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        ThrowCreateError(fileName, EISDIR);
    if (exists && ::access(path.constData(), W_OK) != 0)
        ThrowCreateError(fileName, errno);
    if ((exists && MustWriteInPlace(path, st)) ||
        !ReplaceThroughTemporaryFile(fileName, path, bytes, exists, st))
        WriteInPlace(fileName, path, bytes);
}
