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

#include "settings/FileReplace.h"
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
    if (!WriteAllBytes(fd, bytes) || (regular && ::fsync(fd) != 0)) {
        const int error = errno;
        ::close(fd);
        ThrowCreateError(fileName, error);
    }
    if (::close(fd) != 0)
        ThrowCreateError(fileName, errno);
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
    if (exists && MustWriteInPlace(path, st)) {
        WriteInPlace(fileName, path, bytes);
        return;
    }
    // A save that fails part-way (a full disk, a file-size limit) must never
    // leave a truncated log: the new file replaces the old one whole. It takes
    // the old one's owner and group (a log kept for a group, say dialout,
    // stays readable by it) and mode.
    const FileReplaceResult replaced =
        ReplaceFileWhole(chain.path, bytes, ForeignOwnership::Decline);
    if (replaced.replaced)
        return;
    // Where that would change the file's arrangement (a group the new file
    // cannot be given, as one the operator is not in), or the folder takes no
    // new files, the operator's own file is still written where it is.
    if (exists && (replaced.failedAt == ReplaceStep::Owner ||
                   (replaced.NothingCreated() && TemporaryRouteRefused(replaced.error))))
        WriteInPlace(fileName, path, bytes);
    else
        ThrowCreateError(fileName, replaced.error);
}
