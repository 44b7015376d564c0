#pragma once
// The current user's registry: a text file in the registry export format at
// ${XDG_CONFIG_HOME:-$HOME/.config}/VarnholmSystems/Zorvdesk.reg, with typed
// values and data sizes (see settings/RegistryStore.h). Keys are paths below
// HKEY_CURRENT_USER; a path with a leading "\" starts at the root, any other
// path is relative to the current key (the root while no key is open).
//
// Writes are lazy: they change the object's copy, and reach the disk at
// Flush() or, failing that, when the object is released. A flush replaces the
// file whole (settings/FileReplace.h: a temporary file of a random name beside
// it, fsync, rename; the old mode kept, and the owner and group where they can
// be given) under an advisory lock on Zorvdesk.reg.lock, re-reading the file
// first so that changes another console made since this object loaded it are
// kept unless this object overwrote them: the last console to save a value
// wins.
//
// The folder may be shared or synced, so no name a save uses is trusted: the
// temporary file is created exclusively and never through a link, a lock file
// that is a link or no regular file fails the save (naming it) before anything
// is written, and a damaged file is set aside only under a name nothing stands
// at yet.
//
// Only a regular file of at most RegistryStore::kMaxFileBytes is read, and it
// must keep the registry's limits (see RegistryStore). A file that cannot be
// read or parsed, or is no regular file (a pipe, a device), is renamed aside
// to Zorvdesk.reg.bad-<time stamp>, the error box names it and the fault, and
// the object starts empty, as on a first start. A damaged file that cannot be
// set aside (every way of renaming refused) stays whole: no save writes over
// it, and a flush then names on standard error the settings it did not save.
//
// A chain of symbolic links is followed to its end as the kernel follows it
// (a relative link is taken from the folder it really lies in): the file read
// is the file written. A save replaces the file at the end of the chain, in
// its own folder, and keeps every link. A damaged file at the end of a chain
// is set aside beside itself and the links stay, so the next save writes
// through them again. A link that leads nowhere is reported once, left in
// place, and the save creates the file it names.
//
// A save never writes a file larger than a start reads: the changes that
// would take it past the limit, those that grow it most first, are left out,
// keep what the file held, and are named in a "Failed to set data for '%s'"
// error raised after the rest has been written.
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegistryStore;

class TRegistry {
public:
    TRegistry();  // loads the file
    ~TRegistry(); // flushes what is left unflushed; never throws (failures go to stderr)
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Creates the key and any missing keys above it; throws
    // "Failed to create key %s" also when the settings folder cannot be
    // created or written, so a save fails before it changes anything.
    void CreateKey(const QString& path);
    // Opens (creating when allowed) and makes current; false on failure.
    bool OpenKey(const QString& path, bool canCreate);
    bool KeyExists(const QString& path);
    void CloseKey();

    // Text of a REG_SZ or REG_EXPAND_SZ value, empty when missing; throws
    // "Invalid data type for '%s'" for another type.
    QString ReadString(const QString& name);
    // Throws "Failed to get data for '%s'" when the value is missing or its
    // data is longer than four bytes, "Invalid data type for '%s'" when it is
    // short but not a REG_DWORD.
    int ReadInteger(const QString& name);
    bool ReadBool(const QString& name);
    // Throw "Failed to set data for '%s'".
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);

    // Writes the changes to disk now. Throws the error of the first change
    // that did not reach the disk ("Failed to create key %s" or "Failed to
    // set data for '%s'"); the changes stay pending for a later attempt.
    // Changes left out because the file would grow too large are dropped
    // instead, once the others are written, and each is named on a line of
    // its own in the error. Over a damaged file that cannot be set aside
    // nothing is written and nothing thrown: the error box said so when the
    // file was found, and the changes are dropped, named on standard error.
    void Flush();

    // The registry file of the current user.
    static QString FilePath();

private:
    struct Change {
        QString key;  // normalized key path
        QString name; // value name; unused for a created key
        bool isValue;
        quint32 type;
        QByteArray data;
    };
    QString Resolve(const QString& path) const;
    void CheckWritable(const QString& path); // throws "Failed to create key %s"
    void SetValue(const QString& name, quint32 type, const QByteArray& data);
    QString PendingNames() const; // the pending changes, for a message

    std::unique_ptr<RegistryStore> store_;  // the file as this object sees it, its changes included
    std::unique_ptr<RegistryStore> onDisk_; // what it last read from or wrote to the file
    std::vector<Change> pending_;
    QString currentKey_;
    bool hasCurrentKey_ = false;
};
