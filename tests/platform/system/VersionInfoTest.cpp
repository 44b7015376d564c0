// The version record in the program file, read back from the file itself.
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/system/VersionInfo.h"
#include "platform/system/VersionRecord.h"

namespace {

TEST(VersionInfoTest, RunningProgramCarriesTheBuildsRecord) {
    const TRzVersionInfo info;
    EXPECT_EQ(info.ProductVersion, "1.0.5.0");
    EXPECT_EQ(info.MajorVersion, 1);
    EXPECT_EQ(info.MinorVersion, 0);
    EXPECT_EQ(info.Release, 5);
    EXPECT_EQ(info.Build, 0);
}

TEST(VersionInfoTest, FileWithoutARecordReadsValueNotAvailable) {
    // Covers a program without a record, a path that does not exist and a plain text file; each
    // gives the fallback text and four zeros.
    for (const char* path : {"/bin/true", "/nonexistent/zorvdesk", "/etc/hostname"}) {
        SCOPED_TRACE(path);
        const TRzVersionInfo info(path);
        EXPECT_EQ(info.ProductVersion, "Value Not Available");
        EXPECT_EQ(info.MajorVersion, 0);
        EXPECT_EQ(info.MinorVersion, 0);
        EXPECT_EQ(info.Release, 0);
        EXPECT_EQ(info.Build, 0);
    }
}

// A copy of this test program with its record rewritten.
class PatchedProgramTest : public ::testing::Test {
protected:
    // Copies the running program from /proc/self/exe, finds the record's offset and overwrites
    // sizeof record bytes there, which keeps the file size unchanged. EXPECT is used because
    // ASSERT cannot be used in a function that returns a value; a missing offset falls back to
    // seeking to 0.
    QString WriteCopy(const TVersionRecord& record) {
        const QString path = dir.filePath("program");
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy("/proc/self/exe", path));
        const std::optional<std::int64_t> offset = LocateVersionRecord(path);
        EXPECT_TRUE(offset.has_value());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.seek(offset.value_or(0)));
        file.write(reinterpret_cast<const char*>(&record), sizeof record);
        return path;
    }
    static TVersionRecord Record(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                                 const char* product) {
        // Zero-initialises the record, so unset bytes are 0. strncpy copies at most one byte less
        // than the field, which leaves the last byte as the terminator.
        TVersionRecord r{};
        std::memcpy(r.Magic, kVersionMagic, sizeof r.Magic);
        r.FileVersion[0] = a;
        r.FileVersion[1] = b;
        r.FileVersion[2] = c;
        r.FileVersion[3] = d;
        std::strncpy(r.ProductVersion, product, sizeof r.ProductVersion - 1);
        return r;
    }
    QTemporaryDir dir;
};

TEST_F(PatchedProgramTest, ProductTextMayDifferFromTheNumbers) {
    // The product text and the four numbers are stored separately and read independently.
    const TRzVersionInfo info(WriteCopy(Record(1, 0, 5, 0, "2.1")));
    EXPECT_EQ(info.ProductVersion, "2.1");
    EXPECT_EQ(info.MajorVersion, 1);
    EXPECT_EQ(info.Release, 5);
}

TEST_F(PatchedProgramTest, RecordWithoutProductTextGivesAnEmptyText) {
    // 65535 is the largest 16-bit value and must read back as itself.
    const TRzVersionInfo info(WriteCopy(Record(3, 2, 1, 65535, "")));
    EXPECT_EQ(info.ProductVersion, "");
    EXPECT_EQ(info.MajorVersion, 3);
    EXPECT_EQ(info.MinorVersion, 2);
    EXPECT_EQ(info.Release, 1);
    EXPECT_EQ(info.Build, 65535);
}

TEST_F(PatchedProgramTest, ProductTextFillingTheWholeFieldIsRead) {
    const std::string longText(sizeof(TVersionRecord::ProductVersion), '9');
    TVersionRecord r = Record(1, 0, 5, 0, "");
    // Without a terminator, the reader must stop at the field's size and still return all of its
    // bytes.
    std::memcpy(r.ProductVersion, longText.data(), longText.size()); // no terminating NUL
    const TRzVersionInfo info(WriteCopy(r));
    EXPECT_EQ(info.ProductVersion.toStdString(), longText);
}

TEST_F(PatchedProgramTest, DamagedMarkerIsNoRecord) {
    TVersionRecord r = Record(1, 0, 5, 0, "1.0.5.0");
    // Changing one byte of the marker means the reader finds no record, so it falls back to the
    // text and zeros used for a file without one.
    r.Magic[0] = 'X';
    const TRzVersionInfo info(WriteCopy(r));
    EXPECT_EQ(info.ProductVersion, "Value Not Available");
    EXPECT_EQ(info.MajorVersion, 0);
}

} // namespace
