#pragma once
// The current user's registry: a text file in the registry export format at
// ${XDG_CONFIG_HOME:-$HOME/.config}/VarnholmSystems/Zorvdesk.reg, with typed
// values and data sizes. Keys are paths below HKEY_CURRENT_USER.
#include <QString>
#include <memory>
#include <stdexcept>

class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegistryStore;

class TRegistry {
public:
    TRegistry();  // loads the file
    ~TRegistry(); // writes the file when anything changed (atomic replace)

    // Creates the key and any missing keys above it; throws
    // "Failed to create key %s".
    void CreateKey(const QString& path);
    // Opens (creating when allowed) and makes current; false on failure.
    bool OpenKey(const QString& path, bool canCreate);
    bool KeyExists(const QString& path);
    void CloseKey();

    QString ReadString(const QString& name);
    int ReadInteger(const QString& name);
    bool ReadBool(const QString& name);
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);

    // The registry file of the current user.
    static QString FilePath();

private:
    std::unique_ptr<RegistryStore> store_;
    QString currentKey_;
    bool hasCurrentKey_ = false;
    bool dirty_ = false;
};
