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
// operator can read and edit the file with any text editor. Texts with line
// breaks or other control characters are written as hex(1) bytes, so every
// value stays on its line and comes back byte for byte.
#include <QByteArray>
#include <QString>
#include <QStringList>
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
class RegistryStore {
public:
    // Reads a whole file; throws RegistryParseError.
    static RegistryStore Parse(const QByteArray& bytes);
    // The whole file: UTF-8, CRLF.
    QByteArray Serialize() const;

    bool KeyExists(const QString& path) const;
    // Creates the key and the keys above it that are missing.
    void CreateKey(const QString& path);
    // Removes the key with everything below it; false when it did not exist.
    bool DeleteKey(const QString& path);
    // Paths of all keys, parents before their subkeys.
    QStringList KeyPaths() const;

    // nullptr when the key or the value is missing.
    const RegistryValue* FindValue(const QString& path, const QString& name) const;
    // Creates or replaces the value (a replaced value keeps its place); creates
    // the key when it is missing.
    void SetValue(const QString& path, const QString& name, quint32 type, const QByteArray& data);
    bool DeleteValue(const QString& path, const QString& name);
    // The key's values in order; empty when the key is missing.
    std::vector<RegistryValue> Values(const QString& path) const;

    // "a\\b\\" -> "a\\b": empty parts dropped, the case kept.
    static QString NormalizePath(const QString& path);

    // Data of the usual types as the registry holds them.
    static QByteArray StringData(const QString& text); // UTF-16LE + NUL
    static QByteArray DwordData(quint32 value);        // 4 bytes, little-endian
    // The text of REG_SZ / REG_EXPAND_SZ data, up to the first NUL.
    static QString StringFromData(const QByteArray& data);

private:
    struct Key {
        QString path;
        std::vector<RegistryValue> values;
    };
    Key* FindKey(const QString& normalized);
    const Key* FindKey(const QString& normalized) const;
    Key& CreateNormalizedKey(const QString& normalized);

    std::vector<Key> keys_;
};
