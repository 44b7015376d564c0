#include "settings/LinkChain.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own view of a folder's name, every link in it resolved; false
// with errno set.
bool RealFolder(const QByteArray& folder, QByteArray& real) {
    char* resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved)
        return false;
    real = resolved;
    std::free(resolved);
    return true;
}

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

LinkChainEnd FollowLinkChain(const QString& path) {
    LinkChainEnd end;
    auto endsAt = [&](const QByteArray& name) {
        end.ends = true;
        end.path = QFile::decodeName(name);
        return end;
    };
    auto fails = [&](int error) {
        end.error = error;
        return end;
    };
    QByteArray current = QFile::encodeName(path);
    if (current.isEmpty())
        return fails(ENOENT);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const qsizetype slash = current.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : current.left(slash);
        const QByteArray name = current.mid(slash + 1);
        QByteArray real;
        if (name.isEmpty() || name == "." || name == "..") {
            // A name that can only be a folder: no file, whatever it resolves to.
            return endsAt(RealFolder(current, real) ? real : current);
        }
        if (!RealFolder(folder, real)) {
            // A folder that is not there (yet): the chain ends at a name that
            // leads nowhere, as the link states it.
            if (errno == ENOENT || errno == ENOTDIR)
                return endsAt(current);
            return fails(errno);
        }
        const QByteArray full = Join(real, name);
        struct stat st {};
        if (::lstat(full.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return endsAt(full);
        if (hop == 0)
            end.throughLink = true;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(full.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return fails(errno);
        if (n >= target.size())
            return fails(ENAMETOOLONG);
        target.truncate(n);
        // A relative target starts at the folder the link really lies in.
        current = target.startsWith('/') ? target : Join(real, target);
    }
    return fails(ELOOP);
}
