/*
 * Copies the version record of a program file, by default the running one, into the public fields;
 * with no record, only ProductVersion is set.
 */
#include "platform/system/VersionInfo.h"

#include <cstring>

#include "platform/system/VersionRecord.h"

TRzVersionInfo::TRzVersionInfo(const QString& filePath) {
    const QString path = filePath.isEmpty() ? QStringLiteral("/proc/self/exe") : filePath;
    const std::optional<TVersionRecord> record = ReadVersionRecord(path);
    if (!record) {
        ProductVersion = QStringLiteral("Value Not Available");
        return;
    }
    MajorVersion = record->FileVersion[0];
    MinorVersion = record->FileVersion[1];
    Release = record->FileVersion[2];
    Build = record->FileVersion[3];
    const char* text = record->ProductVersion;
    // strnlen stops at the array's end, so text without a closing NUL is still read within bounds.
    ProductVersion =
        QString::fromUtf8(text, qsizetype(strnlen(text, sizeof record->ProductVersion)));
}
