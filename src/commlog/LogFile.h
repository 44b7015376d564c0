#pragma once
// Writing the saved communications log: one text line per log line, each
// ended by CR LF, in the locale's 8-bit encoding, no byte-order mark.
//
// Where the folder takes new files, the file is written under a temporary
// name beside the target (with the old file's mode) and then renamed over
// it, so a save that fails part-way never leaves a truncated file in place of
// an older one. A file whose replacement would change what the operator set
// up (another owner, more than one hard link, a device or pipe), or one in a
// folder that takes no new files, is written in place instead, with every
// write and the final flush checked.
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
