#pragma once
// Writing the saved communications log: one text line per log line, each
// ended by CR LF, in the locale's 8-bit encoding, no byte-order mark.
//
// Where the folder takes new files, the file is replaced whole (see
// settings/FileReplace.h): written under a temporary name beside the target
// that no planted link can divert, given the old file's owner, group and
// mode, and renamed over it, so a save that fails part-way never leaves a
// truncated file in place of an older one. A file whose replacement would
// change what the operator set up (another owner, a group that cannot be
// given to the new file, more than one hard link, an access list or other
// extended attributes, a device or pipe), or one in a folder that takes no
// new files, is written in place instead, with every write and the final
// flush checked. A symbolic link is followed to its end and stays a link;
// one that leads to no file yet has that file created.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The toolkit's file-creation error: "Cannot create file "<full name>". <reason>".
class EFCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a saved log: every line followed by CR LF, 8-bit encoded.
QByteArray LogFileBytes(const QStringList& lines);

// Writes `bytes` to `fileName`, creating it or replacing its content; throws
// EFCreateError when the file cannot be written whole.
void SaveLogFile(const QString& fileName, const QByteArray& bytes);
