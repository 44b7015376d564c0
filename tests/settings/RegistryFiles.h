#pragma once
// The registry file of the test process (below the private XDG_CONFIG_HOME that
// the test main sets), read and written through the store.
#include <QByteArray>
#include <QString>

#include "settings/RegistryStore.h"
#include "support/FailingCalls.h"

namespace RegistryFiles {

// "Software\VarnholmSystems\Zorvdesk" and its subkeys.
QString MainKey();
QString SubKey(const char* name);

QString Path();
bool Exists();
QByteArray ReadBytes();
RegistryStore Read(); // fails the test (and returns empty) when it does not parse
void WriteBytes(const QByteArray& bytes);
void Write(const RegistryStore& store);
void Remove(); // the file (or link, or pipe), its lock and anything set aside

// Entries beside the registry file whose names start with "Zorvdesk.reg.bad-".
QStringList SetAside();

// What a file system refuses that has neither a rename keeping what stands at
// the new name (RENAME_NOREPLACE) nor hard links, as many FUSE mounts of
// synced folders: the first fails with EINVAL, a link with EPERM.
std::vector<FailingCall> NoExclusiveRenameNorLinks();
// The same, and a plain rename refused as well (EPERM): a damaged file there
// cannot be set aside at all.
std::vector<FailingCall> NoRenameNorLinks();

// The 32 values of a complete save, as a console would have written them.
RegistryStore Complete();

void SetDword(RegistryStore& store, const char* key, const char* name, int value);
// A stored dword or text of subkey `key`; a missing value or one of another
// type fails the test and reads 0 or empty.
int Dword(const RegistryStore& store, const char* key, const char* name);
QString Text(const RegistryStore& store, const char* key, const char* name);
void SetText(RegistryStore& store, const char* key, const char* name, const QString& text);

} // namespace RegistryFiles
