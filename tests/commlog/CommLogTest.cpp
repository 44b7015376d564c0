// The communications log through the window: the writer with its debug boxes
// and the fake clock, "CLEAR LOG" and "SAVE LOG" with real files.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "platform/controls/Memo.h"
#include "platform/controls/SaveDialog.h"
#include "support/FormFixture.h"

namespace {

// Every test gets a new form and a fixed UTC time, so each line it writes begins with
// "20231207_14:03:05.123 Z ".
class CommLog : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // 7 December 2023, 14:03:05.123 UTC.
        clock.utc.wYear = 2023;
        clock.utc.wMonth = 12;
        clock.utc.wDay = 7;
        clock.utc.wHour = 14;
        clock.utc.wMinute = 3;
        clock.utc.wSecond = 5;
        clock.utc.wMilliseconds = 123;
    }
    void Tick(QCheckBox* box, bool on) { box->setChecked(on); }
    // An unreadable file gives "<missing>", so a check for empty content fails when the file is
    // absent and does not pass by chance.
    static QByteArray FileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failed ASSERT here ends only this helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void SaveTo(const QString& path) {
        // The chooser answers the save dialog with this path, then the click runs the whole save.
        TSaveDialog::SetChooser([path]() -> std::optional<QString> { return path; });
        form->SaveLogButton->click();
    }
    // A new folder for each test, so the listings in the save tests show only what that test made.
    QTemporaryDir dir;
};

struct FilterCase {
    // Source and kind are plain ints so that values outside the enums, such as 1, 3, 4 and -1, can
    // be cast and passed in.
    int source;
    int kind;
    bool radioBox;
    bool gpsBox;
    const char* expected; // the line after the stamp; nullptr: no line at all
};

class CommLogFilter : public CommLog, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(CommLogFilter, WritesOneStampedLineOrNothing) {
    const FilterCase& c = GetParam();
    Tick(form->DbgYaesuLogCheckBox, c.radioBox);
    Tick(form->DbgGpsLogCheckBox, c.gpsBox);
    // This clears after the boxes are set, so only the line written by this call is left to check.
    ClearLog();
    form->WriteCommLog(TLogSource(c.source), TLogKind(c.kind), "FA;FB;");
    if (c.expected) {
        EXPECT_EQ(LogLines(), QStringList{QStringLiteral("20231207_14:03:05.123 Z ") + c.expected});
    } else {
        EXPECT_TRUE(LogLines().isEmpty()); // not even an empty line
    }
}

INSTANTIATE_TEST_SUITE_P(
    SourcesAndBoxes, CommLogFilter,
    ::testing::Values(FilterCase{lsRadio, lkSent, false, false, nullptr},
                      FilterCase{lsRadio, lkSent, false, true, nullptr},
                      FilterCase{lsRadio, lkSent, true, false, " Zorv  -> RADIO | FA;FB;"},
                      FilterCase{lsGps, lkReceived, true, false, nullptr},
                      FilterCase{lsGps, lkReceived, false, true, " Zorv  <- GPS  | FA;FB;"},
                      FilterCase{lsSystem, lkInfo, false, false, " Zorv  -- SYS  | FA;FB;"},
                      FilterCase{lsSystem, lkAlert, true, true, " Zorv  ** SYS  | FA;FB;"},
                      FilterCase{1, lkInfo, false, false, " Zorv  -- UNK  | FA;FB;"},
                      FilterCase{3, lkInfo, false, false, " Zorv  -- UNK  | FA;FB;"},
                      FilterCase{lsSystem, 4, false, false, " Zorv  ?? SYS  | FA;FB;"},
                      FilterCase{lsSystem, -1, false, false, " Zorv  ?? SYS  | FA;FB;"}));

TEST_F(CommLog, AlertLineReadsExactlyAsDesigned) {
    ClearLog();
    form->WriteCommLog(lsSystem, lkAlert, "Not a valid Integer: 12a");
    EXPECT_EQ(LogLines(), QStringList{"20231207_14:03:05.123 Z  Zorv  ** SYS  | Not a valid "
                                      "Integer: 12a"});
}

// The first and third radio lines are written with the box off and are dropped. The second is
// written with it on, and the system line is kept anyway.
TEST_F(CommLog, DebugBoxesAreReadAtEveryCall) {
    ClearLog();
    form->WriteCommLog(lsRadio, lkSent, "ID;");
    Tick(form->DbgYaesuLogCheckBox, true);
    form->WriteCommLog(lsRadio, lkReceived, "ID0670;");
    Tick(form->DbgYaesuLogCheckBox, false);
    form->WriteCommLog(lsRadio, lkSent, "FA;");
    form->WriteCommLog(lsSystem, lkInfo, "Yaesu: /dev/ttyUSB0 closed.");
    EXPECT_EQ(LogTexts(), (QStringList{"ID0670;", "Yaesu: /dev/ttyUSB0 closed."}));
}

TEST_F(CommLog, EightBitTextIsDecodedWithTheLocaleEncoding) {
    ClearLog();
    // This passes the bytes in the locale's 8-bit encoding; the memo must give back the same
    // characters.
    const std::string text = QStringLiteral("Café ĉ").toLocal8Bit().toStdString();
    form->WriteCommLog(lsSystem, lkInfo, text);
    EXPECT_EQ(LogTexts(), QStringList{QStringLiteral("Café ĉ")});
}

TEST_F(CommLog, ClearEmptiesTheMemoTitleLineIncludedAndWritesNothing) {
    form->ClrMemoButton->click();
    EXPECT_TRUE(LogLines().isEmpty());
    // A second clear on an empty memo must raise no error either.
    form->ClrMemoButton->click();
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CommLog, SaveWritesEveryLineWithCrLfThenClears) {
    form->WriteCommLog(lsSystem, lkInfo, "Caf\xC3\xA9");
    const QStringList before = LogLines();
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    SaveTo(path);
    QByteArray expected;
    // The expected file has each memo line before the save, in the locale encoding, and ends every
    // line with CR LF, the last one included.
    for (const QString& line : before)
        expected += line.toLocal8Bit() + "\r\n";
    EXPECT_EQ(FileBytes(path), expected);
    // The file starts with the title line itself, so no byte order mark comes before it.
    EXPECT_TRUE(FileBytes(path).startsWith("Simple Zorv Communications Log\r\n")); // no BOM
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CommLog, SaveRightAfterClearWritesAnEmptyFileOverAnOldOne) {
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    // 5000 bytes of old content must be cut to nothing, not partly kept.
    WriteFile(path, QByteArray(5000, 'x'));
    form->ClrMemoButton->click();
    SaveTo(path);
    EXPECT_EQ(FileBytes(path), QByteArray());
    // Nothing but the saved file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
}

TEST_F(CommLog, SaveKeepsTheUsersEditsAndLinesAddedWhileTheDialogWasOpen) {
    form->CommLog->setPlainText(QStringLiteral("edited by hand\n\nlast"));
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    // This captures by reference so that the chooser can write to the form while the save is under
    // way.
    TSaveDialog::SetChooser([&]() -> std::optional<QString> {
        // Timers and serial events go on while the dialog is open.
        form->WriteCommLog(lsSystem, lkInfo, "GPS: /dev/ttyS1 opened.");
        return path;
    });
    form->SaveLogButton->click();
    // The blank line typed by hand is kept as an empty CR LF line, and the line written while the
    // dialog was open is saved too.
    EXPECT_EQ(FileBytes(path), QByteArray("edited by hand\r\n\r\nlast\r\n20231207_14:03:05.123 Z "
                                          " Zorv  -- SYS  | GPS: /dev/ttyS1 opened.\r\n"));
}

TEST_F(CommLog, CancelledSaveChangesNothing) {
    const QStringList before = LogLines();
    // No path means the user cancelled: no file is made, the log stays and no error is shown.
    TSaveDialog::SetChooser([]() -> std::optional<QString> { return std::nullopt; });
    form->SaveLogButton->click();
    EXPECT_EQ(LogLines(), before);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

struct FailedSaveCase {
    const char* label;
    const char* target; // inside the temporary folder
    const char* reason;
};

class CommLogFailedSave : public CommLog, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(CommLogFailedSave, ShowsTheCreateErrorAndKeepsEveryLine) {
    const FailedSaveCase& c = GetParam();
    // This makes "folder" an existing directory, so the Folder case fails with "Is a directory".
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    const QString path = dir.filePath(QString::fromLatin1(c.target));
    const QStringList before = LogLines();
    SaveTo(path);
    // The message reads Cannot create file "<full path>". and then the system's reason.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot create file \"%1\". %2")
                                      .arg(path, QString::fromLatin1(c.reason))});
    EXPECT_EQ(LogLines(), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, CommLogFailedSave,
                         ::testing::Values(FailedSaveCase{"MissingFolder", "missing/log.txt",
                                                          "No such file or directory"},
                                           FailedSaveCase{"Folder", "folder", "Is a directory"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A save that fails while writing (here the file-size limit, as a full disk
// would) leaves the old file as it was and no stray temporary file.
TEST_F(CommLog, SaveThatFailsPartWayLeavesTheOldFileIntact) {
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    WriteFile(path, "old log\r\n");
    for (int i = 0; i < 50; ++i)
        form->WriteCommLog(lsSystem, lkInfo, "a line long enough to pass the limit");
    const QStringList before = LogLines();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // This ignores SIGXFSZ so that passing the limit makes the write fail instead of killing the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    // The limit is 100 bytes: too small for the new log, so the save fails part-way through.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveTo(path);
    // The limit and the signal handler are put back before any ASSERT can end the test, so later
    // tests run without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(errors.size(), 1);
    // Only the start is checked, since the reason text after it depends on the system.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
        << errors[0].toStdString();
    EXPECT_EQ(FileBytes(path), QByteArray("old log\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});
    EXPECT_EQ(LogLines(), before);
}

} // namespace
