// The saved log's bytes and the all-or-nothing file write.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "commlog/LogFile.h"

namespace {

struct BytesCase {
    QStringList lines;
    QByteArray expected;
};

class LogFileBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(LogFileBytesTest, EndsEveryLineWithCrLf) {
    EXPECT_EQ(LogFileBytes(GetParam().lines), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LogFileBytesTest,
                         ::testing::Values(BytesCase{{}, ""}, BytesCase{{""}, "\r\n"},
                                           BytesCase{{"a", "b"}, "a\r\nb\r\n"},
                                           BytesCase{{"a", "", "c"}, "a\r\n\r\nc\r\n"},
                                           BytesCase{{QStringLiteral("Caf\u00e9")},
                                                     QStringLiteral("Caf\u00e9").toLocal8Bit() +
                                                         "\r\n"}));

TEST(SaveLogFile, CreatesAndReplacesWholeFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveLogFile(path, "first\r\n");
    SaveLogFile(path, "2\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("2\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
}

TEST(SaveLogFile, NamesTheFullPathInItsError) {
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    try {
        SaveLogFile(QStringLiteral("missing/log.txt"), "x");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                  QStringLiteral("Cannot create file \"%1/missing/log.txt\". No such file or "
                                 "directory")
                      .arg(QDir(dir.path()).canonicalPath()));
    }
    QDir::setCurrent(cwd);
}

} // namespace
