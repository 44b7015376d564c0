#pragma once
// Where a file name leads once its symbolic links are followed the way the
// kernel follows them. Settings and logs are often kept in linked folders
// (dotfile managers, synced folders), with links that climb out of them
// ("../shared/Zorvdesk.reg"): such a link's ".." starts from the folder the
// link really lies in, with that folder's own links resolved first, not from
// the name the link was reached by. Resolving by text would read one file and
// write another.
#include <QString>

// The kernel gives up after 40 links in a row; so do we.
constexpr int kMaxLinkHops = 40;

struct LinkChainEnd {
    bool ends = false; // false: the chain loops, is too long or cannot be searched
    int error = 0;     // errno when it does not end (ELOOP, ENAMETOOLONG, EACCES...)
    // The last name of the chain, in the real folder it lies in (every link of
    // the folders above it resolved). It need not exist: a link may lead to a
    // file not yet created, in which case a folder above it may be missing
    // too and the name is given as the link states it.
    QString path;
    bool throughLink = false; // the given name itself is a symbolic link
};

// `path` itself when it is no link (in its real folder); relative names start
// at the working folder.
LinkChainEnd FollowLinkChain(const QString& path);
