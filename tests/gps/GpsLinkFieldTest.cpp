// The GPS link as receivers and operators meet it: a receiver unplugged while
// the console runs, a log replayed at line speed, a comma locale, midnight,
// the time field's forms, a sentence damaged on the line.
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

#include "gps/GpsFixture.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/LabeledEdit.h"
#include "support/NmeaText.h"
#include "support/SimProcess.h"

namespace {

class GpsLinkField : public GpsFixture {
protected:
    void OpenOn(const QString& device) {
        form->GpsSerPortCombo->setEditText(device);
        form->GpsSerPortComboChange();
        ASSERT_TRUE(form->GpsSerComm->Active());
    }
};

TEST_F(GpsLinkField, ReceiverGoneWhileRunningIsReopenedAtTheNextStart) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("gps"));
    {
        SimProcess feed(QStringLiteral("nmeafeed"), {QStringLiteral("--link"), link});
        ASSERT_FALSE(feed.DevicePath().isEmpty());
        form->GpsSerBaudRateCombo->setCurrentIndex(br9600);
        OpenOn(link);
        ASSERT_TRUE(feed.Stop());
        ASSERT_TRUE(WaitFor([&] { return !form->GpsSerComm->Active(); }));
    }
    EXPECT_EQ(Panel(1), "GPS: Inactive");
    // Chosen again while still unplugged: the open fails, the choice stands.
    form->GpsSerPortComboChange();
    EXPECT_FALSE(form->GpsSerComm->Active());
    EXPECT_TRUE(LogTexts().contains("Unable to open GPS COM port"));

    SimProcess feed(QStringLiteral("nmeafeed"), {QStringLiteral("--link"), link});
    ASSERT_FALSE(feed.DevicePath().isEmpty());
    CloseAndRestart();
    EXPECT_TRUE(form->GpsSerComm->Active());
    EXPECT_EQ(form->GpsSerPortCombo->currentText(), link);
    EXPECT_EQ(form->GpsSerBaudRateCombo->currentIndex(), int(br9600));

    form->GpsSerResetButtonClick();
    CloseAndRestart();
    EXPECT_FALSE(form->GpsSerComm->Active());
    EXPECT_EQ(form->GpsSerPortCombo->currentText(), "<sel port>");
}

// A log replayed at line speed must leave the window working: timers tick,
// and the newest fix is what the window shows.
TEST_F(GpsLinkField, FloodLeavesTheWindowWorking) {
    const std::string burst =
        NmeaWithChecksum(GgaBody("123519.00")) + "\\r\\n" +
        NmeaWithChecksum("GPRMC,123519.00,A,4807.038,N,01131.000,E,0.0,,020325,,,A") + "\\r\\n";
    SimProcess flood(QStringLiteral("floodpeer"),
                     {QStringLiteral("--text"), QString::fromStdString(burst)});
    ASSERT_FALSE(flood.DevicePath().isEmpty());
    ClearLog();
    OpenOn(flood.DevicePath());
    int ticks = 0;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    timer.start(100);

    QTest::qWait(2000);

    // Twenty at best; a frozen window gives none or one. Half leaves room for
    // a busy or instrumented build.
    EXPECT_GE(ticks, 5);
    std::printf("[ measured ] longest gap between 100 ms ticks during the flood: %lld ms\n",
                static_cast<long long>(longestGap));
    EXPECT_EQ(form->GpsTimeLabel->text(), "GPS: 12:35:19.000");
    EXPECT_EQ(form->GridLabel->text(), "JN58sc");
    form->GpsSerResetButtonClick();
    EXPECT_FALSE(form->GpsSerComm->Active());
}

// NMEA writes "." whatever the operator's locale; the log writes numbers the
// operator's way.
TEST_F(GpsLinkField, CommaLocaleStillGivesThePositionAndGrid) {
    SimProcess feed(QStringLiteral("nmeafeed"), {QStringLiteral("--rate"), QStringLiteral("10"),
                                                 QStringLiteral("--count"), QStringLiteral("3")});
    ASSERT_FALSE(feed.DevicePath().isEmpty());
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LogGps();
    ClearLog();
    OpenOn(feed.DevicePath());
    const bool fixed = WaitFor([&] { return form->GridLabel->text() == "JN58sc"; });
    QLocale::setDefault(saved);
    ASSERT_TRUE(fixed) << form->GridLabel->text().toStdString();

    EXPECT_TRUE(form->MyLatitudeEdit->Text().startsWith("48.1173"));
    EXPECT_TRUE(form->MyLongitudeEdit->Text().startsWith("11.51"))
        << form->MyLongitudeEdit->Text().toStdString();
    EXPECT_EQ(form->MyGridEdit->Text(), "JN58sc");
    EXPECT_TRUE(form->RevGeoButton->isEnabled());
    const QStringList log = LogTexts();
    EXPECT_TRUE(log.filter(QStringLiteral("GPRMC: failed float")).isEmpty());
    const QStringList position = log.filter(QStringLiteral("ProcessGPRMC_Sentence: "));
    ASSERT_EQ(position.size(), 1);
    EXPECT_TRUE(position[0].startsWith("ProcessGPRMC_Sentence: 48,1173"))
        << position[0].toStdString();
    EXPECT_TRUE(position[0].endsWith("  |  JN58sc"));
}

// A sentence stamped on one side of midnight and handled on the other sets
// the clock on the sentence's own day.
TEST_F(GpsLinkField, MidnightOnEitherSideSetsTheSentencesOwnDay) {
    const struct {
        SYSTEMTIME pc;
        const char* start;
        const char* date;
        int day;
        int hour;
    } cases[] = {
        {MakeSystemTime(2025, 3, 2, 0, 0, 0, 200), "23:59:59", "2025-03-01", 1, 23},
        {MakeSystemTime(2025, 3, 1, 23, 59, 59, 800), "00:00:00", "2025-03-02", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        clock.utc = c.pc;
        clock.setCalls.clear();
        form->SyncTimeCheckBox->setChecked(true);
        SimProcess feed(QStringLiteral("nmeafeed"),
                        {QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--start"),
                         QString::fromLatin1(c.start), QStringLiteral("--date"),
                         QString::fromLatin1(c.date)});
        ASSERT_FALSE(feed.DevicePath().isEmpty());
        OpenOn(feed.DevicePath());
        ASSERT_TRUE(WaitFor([&] { return !clock.setCalls.empty(); }));
        const SYSTEMTIME& set = clock.setCalls[0];
        EXPECT_EQ(set.wYear, 2025);
        EXPECT_EQ(set.wMonth, 3);
        EXPECT_EQ(set.wDay, c.day);
        EXPECT_EQ(set.wHour, c.hour);
        form->GpsSerResetButtonClick();
    }
}

// Receivers write the time with no fraction or with one, two or three
// decimals; a sentence damaged on the line leaves the clock alone.
TEST_F(GpsLinkField, TimeFieldFormsSetTheClockAndADamagedSentenceDoesNot) {
    OpenGpsPort();
    LogGps();
    // A digit of the time damaged on the line, after the checksum was made.
    std::string damaged = NmeaWithChecksum(GgaBody("123519.00"));
    damaged[8] = '0';
    const struct {
        std::string sentence;
        int ms; // -1: the clock is left alone
    } cases[] = {
        {NmeaWithChecksum(GgaBody("123519")), 0},
        {NmeaWithChecksum(GgaBody("123519.4")), 400},
        {NmeaWithChecksum(GgaBody("123519.47")), 470},
        {NmeaWithChecksum(GgaBody("123519.047")), 47},
        {"$" + GgaBody("123519.5"), 500}, // no checksum at all
        {damaged, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        clock.setCalls.clear();
        ClearLog();
        form->SyncTimeCheckBox->setChecked(true);
        Receive(c.sentence + "\r\n");
        if (c.ms < 0) {
            EXPECT_TRUE(clock.setCalls.empty());
            EXPECT_TRUE(form->SyncTimeCheckBox->isChecked());
            EXPECT_TRUE(LogTexts().contains(QString::fromStdString(c.sentence) +
                                            "  (checksum failed, ignored)"));
            continue;
        }
        ASSERT_EQ(clock.setCalls.size(), 1u);
        EXPECT_EQ(clock.setCalls[0].wHour, 12);
        EXPECT_EQ(clock.setCalls[0].wSecond, 19);
        EXPECT_EQ(clock.setCalls[0].wMilliseconds, c.ms);
        EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    }
}

} // namespace
