#pragma once
// The current user's registry as a text file in the registry export format:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\VarnholmSystems\Zorvdesk\FormInfo]
//   "Top"=dword:000000c8
//   "MyCall"="K1ABC"
//
// Every value keeps its type and its data bytes exactly as the registry holds
// them, because the data size decides how a read fails (a REG_SZ of n
// characters is 2n+2 bytes of UTF-16LE with its terminating NUL).
//
// Reading accepts what regedit exports (UTF-16LE with a byte-order mark and
// CRLF line ends) as well as UTF-8 or plain ASCII, with CRLF or LF. Writing
// always gives UTF-8 without a byte-order mark and with CRLF line ends, so an
// operator can read and edit the file with any text editor. Texts with control
// characters or a line break of any kind (CR, LF, NEL, U+2028, U+2029) are
// written as hex(1) bytes, so every value stays on its line and comes back
// byte for byte.
//
// Only what can be written back is read: a file whose text is not valid UTF-8
// or UTF-16 (half of a surrogate pair alone, which UTF-8 cannot carry), or
// that holds a key or value name with a line break in it, is refused with the
// line named.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

// Value types by their registry numbers; a file may hold any number as hex(N).
namespace RegType {
constexpr quint32 None = 0;
constexpr quint32 Sz = 1;
constexpr quint32 ExpandSz = 2;
constexpr quint32 Binary = 3;
constexpr quint32 Dword = 4;
constexpr quint32 MultiSz = 7;
constexpr quint32 Qword = 11;
} // namespace RegType

struct RegistryValue {
    QString name; // empty for the key's default value ("@" in the file)
    quint32 type = RegType::None;
    QByteArray data;
};

// A file that is not a registry export: the 1-based line and what is wrong.
class RegistryParseError : public std::runtime_error {
public:
    RegistryParseError(int line, const QString& reason);
    int Line() const { return line_; }
    QString Reason() const { return reason_; }

private:
    int line_;
    QString reason_;
};

// Keys are paths below HKEY_CURRENT_USER ("Software\VarnholmSystems\Zorvdesk"),
// compared without regard to case as the registry does; "" is the root.
// Keys and values keep the order in which they were first created.
//
// Keys form a tree, and every key and value is found through a hash of its
// case-folded name, so reading a file takes time and memory in proportion to
// its size whatever it holds.
class RegistryStore {
public:
    // The registry's own limits, which a file that claims to be an export of
    // it must keep.
    static constexpr int kMaxKeyNameLength = 255;     // one part of a key path
    static constexpr int kMaxKeyDepth = 512;          // parts of a key path
    static constexpr int kMaxValueNameLength = 16383; // characters
    // Our own: the operator's file is a few kilobytes; a file beyond these is
    // damaged or hostile, never settings. The limit holds both ways: a file is
    // read only if it also writes back within it, and a save never writes a
    // file beyond it (see TRegistry::Flush), so no save leaves a file that the
    // next start refuses.
    static constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;
    // Characters that the [key] lines would take when the file is written
    // back: every key is listed with its full path, so deep keys with long
    // names would multiply the file on every save.
    static constexpr qint64 kMaxKeyLineCharacters = 4 * 1024 * 1024;

    RegistryStore();

    // Reads a whole file; throws RegistryParseError, also for a file beyond
    // the limits above, read or written back.
    static RegistryStore Parse(const QByteArray& bytes);
    // The whole file: UTF-8, CRLF.
    QByteArray Serialize() const;
    // Bytes of Serialize(), counted without building the file. Counting stops
    // once past `limit`: the result is exact up to `limit`, and above `limit`
    // it only tells that the file would be larger.
    qint64 WrittenSize(qint64 limit = kMaxFileBytes) const;
    // Bytes that one value's line (or lines) take in the written file.
    static qint64 WrittenSize(const RegistryValue& value);
    // Bytes that a key's own lines take in the written file, its values apart.
    static qint64 WrittenKeySize(const QString& path);

    bool KeyExists(const QString& path) const;
    // Creates the key and the keys above it that are missing.
    void CreateKey(const QString& path);
    // Removes the key with everything below it; false when it did not exist.
    bool DeleteKey(const QString& path);
    // Paths of all keys, parents before their subkeys.
    QStringList KeyPaths() const;

    // nullptr when the key or the value is missing. Valid until the store
    // changes.
    const RegistryValue* FindValue(const QString& path, const QString& name) const;
    // Creates or replaces the value (a replaced value keeps its place); creates
    // the key when it is missing.
    void SetValue(const QString& path, const QString& name, quint32 type, const QByteArray& data);
    bool DeleteValue(const QString& path, const QString& name);
    // The key's values in order; empty when the key is missing.
    std::vector<RegistryValue> Values(const QString& path) const;

    // A character that editors take for a line end: LF, CR, NEL (U+0085), and
    // the line and paragraph separators (U+2028, U+2029). A
    // name holding one cannot be written back on its line (an editor that
    // normalises line ends would break the file), so such a name is refused
    // at load and at save; text holding one is written as hex(1).
    static bool BreaksLine(char16_t c);
    // The first such character of `name`, or 0 when it holds none.
    static char16_t LineBreakIn(const QString& name);

    // "a\\b\\" -> "a\\b": empty parts dropped, the case kept.
    static QString NormalizePath(const QString& path);

    // Data of the usual types as the registry holds them.
    static QByteArray StringData(const QString& text); // UTF-16LE + NUL
    static QByteArray DwordData(quint32 value);        // 4 bytes, little-endian
    // The text of REG_SZ / REG_EXPAND_SZ data, up to the first NUL.
    static QString StringFromData(const QByteArray& data);

private:
    struct Slot {
        RegistryValue value;
        bool alive = true;
    };
    struct Key {
        QString name; // this key's own name, case kept; empty for the root
        int parent = -1;
        qint64 pathLength = 0; // characters of the full path
        bool alive = true;
        std::vector<int> children;       // in creation order, removed ones included
        QHash<QString, int> childByName; // case-folded name -> index, live ones only
        std::vector<Slot> values;        // in creation order, removed ones included
        QHash<QString, int> valueByName; // case-folded name -> slot, live ones only
        int removedValues = 0;
    };

    // Hands the written file to `sink` a line at a time, as UTF-8; stops as
    // soon as `sink` returns false.
    void Write(const std::function<bool(const QByteArray&)>& sink) const;
    static QString Fold(const QString& name);
    int FindKeyIndex(const QStringList& parts) const; // -1 when missing
    int FindKeyIndex(const QString& path) const;
    int CreateKeyIndex(const QStringList& parts);
    int CreateKeyIndex(const QString& path);
    void SetValueAt(int key, const QString& name, quint32 type, const QByteArray& data);
    bool DeleteValueAt(int key, const QString& name);
    void DeleteKeyAt(int key);

    std::vector<Key> keys_;    // [0] is the root; parents always before their subkeys
    bool rootListed_ = false;  // the root itself was created as a key
    qint64 keyLineCharacters_; // of the live and the removed keys
};
