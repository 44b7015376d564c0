#pragma once
// Writing the saved communications log: one text line per log line, each
// ended by CR LF, in the locale's 8-bit encoding, no byte-order mark.
//
// The file is written under a temporary name in the target's folder and then
// renamed over the target, so a save that fails part-way never leaves a
// truncated file in place of an older one.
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

// Writes `bytes` to `fileName`, creating it or replacing it whole; throws
// EFCreateError when the file cannot be written.
void SaveFileAtomically(const QString& fileName, const QByteArray& bytes);
