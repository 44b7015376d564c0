// The caption and the four version lines written at start, from the program
// file's version record, and the about box's label.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "app/SplashScreenDlg.h"
#include "platform/system/VersionInfo.h"
#include "platform/system/VersionRecord.h"
#include "support/FormFixture.h"

namespace {

const QString kStamp = QStringLiteral("20250302_08:00:00.000 Z "); // the fake clock's time

QString SystemInfoLine(const QString& text) {
    return kStamp + QStringLiteral(" Zorv  -- SYS  | ") + text;
}

class VersionLines : public FormFixture {
protected:
    // Points the window's version component at another program file.
    void ReadVersionFrom(const QString& path) {
        // The old component is deleted first, so the window holds only the new one.
        delete form->OS_VersionInfo;
        form->OS_VersionInfo = new TRzVersionInfo(path);
    }
    // A copy of this test program whose record carries another product text.
    QString ProgramWithProductText(const char* product) {
        const QString path = dir.filePath(QStringLiteral("program"));
        // The copy of the running executable goes into the temporary directory, so the test binary
        // itself is never changed.
        EXPECT_TRUE(QFile::copy(QStringLiteral("/proc/self/exe"), path));
        const auto offset = LocateVersionRecord(path);
        EXPECT_TRUE(offset.has_value());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // The buffer is zero-filled and strncpy copies at most size - 1 bytes, so the text always
        // ends in a NUL. Writing the whole field also clears any tail of the old text: "2.1" is
        // written as '2', '.', '1' and then zeros.
        char text[sizeof TVersionRecord::ProductVersion] = {};
        std::strncpy(text, product, sizeof text - 1);
        EXPECT_TRUE(file.seek(offset.value_or(0) + offsetof(TVersionRecord, ProductVersion)));
        file.write(text, sizeof text);
        return path;
    }
    // Removed with the fixture, together with every program copy made in it.
    QTemporaryDir dir;
};

TEST_F(VersionLines, StartWritesCaptionAndFourSystemLinesAfterTheTitleLine) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Simple Zorv - v1.0.5.0"));
    const QStringList expected{
        QStringLiteral("Simple Zorv Communications Log"),
        SystemInfoLine(QStringLiteral("Simple Zorv Application")),
        SystemInfoLine(QStringLiteral("APP VERSION: 1.0.5.0")),
        SystemInfoLine(QStringLiteral("PROD VERSION: 1.0.5.0")),
        SystemInfoLine(QString(40, QLatin1Char('-'))),
    };
    // Only the first five lines are compared, so lines written after them do not matter.
    EXPECT_EQ(LogLines().mid(0, expected.size()), expected);
}

struct RecordCase {
    const char* label;
    const char* product; // nullptr: a file without any record
    const char* caption;
    const char* appVersion;
    const char* prodVersion;
};

class VersionRecordCases : public VersionLines, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(VersionRecordCases, CaptionAndLinesFollowTheRecord) {
    const RecordCase& c = GetParam();
    // With no product text, a plain text file stands in for the program: it has no record at all.
    if (c.product) {
        ReadVersionFrom(ProgramWithProductText(c.product));
    } else {
        const QString plain = dir.filePath(QStringLiteral("plain"));
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a program\n");
        file.close();
        ReadVersionFrom(plain);
    }
    // Emptied so that only the lines from this LogVersionInfo call are compared, without their
    // stamps.
    ClearLog();
    form->LogVersionInfo();
    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(c.caption));
    EXPECT_EQ(
        LogTexts(),
        (QStringList{QStringLiteral("Simple Zorv Application"), QString::fromLatin1(c.appVersion),
                     QString::fromLatin1(c.prodVersion), QString(40, QLatin1Char('-'))}));
    // The caption is rebuilt, never appended to.
    form->UpdateMainCaption();
    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(c.caption));
}

INSTANTIATE_TEST_SUITE_P(
    Records, VersionRecordCases,
    ::testing::Values(RecordCase{"NoRecord", nullptr, "Simple Zorv - vValue Not Available",
                                 "APP VERSION: 0.0.0.0", "PROD VERSION: Value Not Available"},
                      RecordCase{"OtherProductText", "2.1", "Simple Zorv - v2.1",
                                 "APP VERSION: 1.0.5.0", "PROD VERSION: 2.1"},
                      RecordCase{"EmptyProductText", "", "Simple Zorv - v", "APP VERSION: 1.0.5.0",
                                 "PROD VERSION: "}),
    [](const auto& info) { return std::string(info.param.label); });

class AboutBox : public VersionLines {
protected:
    // The box is deleted before the window it is parented to. Deleting the window first would
    // leave SplashScreenDlg pointing at a box already gone.
    void TearDown() override {
        delete SplashScreenDlg;
        SplashScreenDlg = nullptr;
        VersionLines::TearDown();
    }
    TSplashScreenDlg* Create() {
        // Also sets the global pointer, which the hide test checks stays unchanged.
        SplashScreenDlg = new TSplashScreenDlg(form);
        SplashScreenDlg->FormCreate();
        return SplashScreenDlg;
    }
};

TEST_F(AboutBox, ShowsTheProductVersionOfTheMainWindow) {
    ReadVersionFrom(ProgramWithProductText("2.1"));
    TSplashScreenDlg* box = Create();
    EXPECT_EQ(box->Label1->text(), QStringLiteral("Simple Zorv Application - v2.1"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Varnholm Systems Zorv"));
    EXPECT_EQ(box->size(), QSize(473, 343));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(box->minimumSize(), box->maximumSize()); // a fixed border
    EXPECT_FALSE(box->Image1->pixmap().isNull());
    for (QLabel* label : {box->Label2, box->Label3, box->Label4, box->Label5})
        EXPECT_FALSE(label->text().isEmpty());
}

TEST_F(AboutBox, OkEnterAndTheCloseBoxHideItAndKeepItInMemory) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    TSplashScreenDlg* box = Create();
    struct Way {
        const char* name;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"OK", [&] { QTest::mouseClick(box->OKBtn, Qt::LeftButton); }},
        {"Enter", [&] { QTest::keyClick(box, Qt::Key_Return); }},
        {"close box", [&] { box->close(); }},
    };
    // The same box is shown again on each pass, so every way of closing it must only hide it,
    // never delete it.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        way.act();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(SplashScreenDlg, box);
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(AboutBox, ScreenshotShowsEmblemAndTexts) {
    TSplashScreenDlg* box = Create();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const QImage image = box->grab().toImage();
    EXPECT_EQ(image.size(), QSize(473, 343));
    EXPECT_TRUE(image.save(QStringLiteral(ZORV_BUILD_DIR "/screenshots/about-box.png")));
}

} // namespace
