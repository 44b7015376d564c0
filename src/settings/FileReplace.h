#pragma once
// Replacing a file whole: afterwards its name leads to the old file or to the
// new one, never to a part of either. The settings file and a saved log are
// both written this way.
//
// The new file is made under a temporary name beside the target, "<name>.tmp-"
// and twelve random letters and digits, created exclusively (never following
// a link, never opening a file already there; a taken name is given up for
// another) and readable by its owner alone while it fills. It gets the old
// file's owner and group where they differ, the bytes, then the old file's
// mode (a first file the mode that the umask leaves of 0666); it is flushed
// to the disk and renamed over the target, and the folder entry is flushed
// too. Every step works inside the folder opened once at the start, so a
// folder moved or swapped for a link meanwhile cannot divert the file.
// Whatever fails, the temporary file is removed and the target is untouched.
//
// The folders that settings and logs live in may be shared or synced with
// other people and machines, which may put anything at any name there: hence
// no name is trusted to be free, or to be what it was a moment before.
#include <QByteArray>
#include <QString>
#include <functional>

// What to do when the old file's owner and group cannot be given to the new
// file (a group the operator is not in, another user's file).
enum class ForeignOwnership {
    Decline, // replace nothing: the caller keeps them another way
    Ignore,  // the new file keeps the operator's own
};

// The step at which a replace stopped.
enum class ReplaceStep { None, OpenFolder, Create, Owner, Write, Mode, Flush, Close, Rename };

struct FileReplaceResult {
    bool replaced = false;
    ReplaceStep failedAt = ReplaceStep::None;
    int error = 0;     // errno of the failed step
    QString target;    // as given
    QString temporary; // the temporary name last tried, in full

    // True when the replace stopped before any file was created: the folder
    // cannot be opened or takes no new file.
    bool NothingCreated() const {
        return failedAt == ReplaceStep::OpenFolder || failedAt == ReplaceStep::Create;
    }
    // "cannot write <temporary>: <system's error text>"
    QString Describe() const;
};

// The random part of one temporary name; each call draws a new one.
using TemporaryNameSource = std::function<QByteArray()>;

// How many temporary names are tried before the replace gives up (EEXIST).
constexpr int kTemporaryNameAttempts = 64;

// Replaces `target` (a file name in its real folder, the end of any chain of
// links: a link at `target` itself is replaced, not followed) with `bytes`.
// `names` stands in for the random source, for tests.
FileReplaceResult ReplaceFileWhole(const QString& target, const QByteArray& bytes,
                                   ForeignOwnership foreignOwnership,
                                   const TemporaryNameSource& names = {});

// Writes every byte to `fd`, or returns false with errno set; a write that
// takes nothing (a full device) counts as a full disk.
bool WriteAllBytes(int fd, const QByteArray& bytes);

// Reads from `fd` until `size` bytes are in or the file ends: the count, or
// -1 with errno set.
qsizetype ReadUpTo(int fd, char* data, qsizetype size);
