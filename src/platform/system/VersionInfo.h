#pragma once
// Reads the version record that the build writes into the program file.
// A file without the record reads "Value Not Available" and 0.0.0.0.
#include <QString>

class TRzVersionInfo {
public:
    // Reads the record of `filePath`; empty path: the running program's file.
    explicit TRzVersionInfo(const QString& filePath = QString());
    QString ProductVersion;
    int MajorVersion = 0;
    int MinorVersion = 0;
    int Release = 0;
    int Build = 0;
};
