#include "commlog/LogFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

QByteArray LogFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLocal8Bit();
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

[[noreturn]] void ThrowCreateError(const QString& fileName, const QString& reason) {
    const QString message = QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QFileInfo(fileName).absoluteFilePath(), reason);
    throw EFCreateError(message.toLocal8Bit().toStdString());
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void SaveFileAtomically(const QString& fileName, const QByteArray& bytes) {
    const QFileInfo target(fileName);
    // Report these two the way the system would, not in the saver's words.
    if (target.isDir())
        ThrowCreateError(fileName, SystemErrorText(EISDIR));
    if (target.exists() && !target.isWritable())
        ThrowCreateError(fileName, SystemErrorText(EACCES));

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        ThrowCreateError(fileName, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        ThrowCreateError(fileName, reason);
    }
    if (!file.commit())
        ThrowCreateError(fileName, file.errorString());
}
