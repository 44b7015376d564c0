// The console against the NMEA feeder on a pseudo-terminal: a receiver
// reporting ten times a second, its sentences through the real serial port.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "gps/GpsFixture.h"
#include "platform/LabeledEdit.h"
#include "support/SimProcess.h"

namespace {

using GpsFeed = GpsFixture;

TEST_F(GpsFeed, FastReceiverAtMinute15SyncsPcAndRadioAndShowsTheGridSquare) {
    SimProcess feed("nmeafeed", {"--rate", "10", "--count", "5", "--start", "08:15:00", "--date",
                                 "2025-03-02", "--lat", "-22.906666", "--lon", "-43.171665"});
    ASSERT_FALSE(feed.DevicePath().isEmpty());
    RadioModelId = 800; // an FT-710 known from earlier; its port is closed now
    form->SyncTimeCheckBox->setChecked(true);
    LogGps();
    ClearLog();
    form->GpsSerPortCombo->setEditText(feed.DevicePath());
    form->GpsSerPortComboChange();
    ASSERT_TRUE(form->GpsSerComm->Active());

    ASSERT_TRUE(WaitFor([&] { return form->GpsTimeLabel->text() == "GPS: 08:15:00.400"; }))
        << form->GpsTimeLabel->text().toStdString();
    EXPECT_EQ(form->GridLabel->text(), "GG87jc");
    EXPECT_EQ(form->MyGridEdit->Text(), "GG87jc");
    EXPECT_TRUE(form->RevGeoButton->isEnabled());

    // One armed synchronisation, at the first time sentence, on the PC's date.
    ASSERT_EQ(clock.setCalls.size(), 1u);
    EXPECT_EQ(clock.setCalls[0].wDay, 2);
    EXPECT_EQ(clock.setCalls[0].wHour, 8);
    EXPECT_EQ(clock.setCalls[0].wMinute, 15);
    EXPECT_EQ(clock.setCalls[0].wSecond, 0);
    EXPECT_EQ(clock.setCalls[0].wMilliseconds, 0);
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());

    const QStringList log = LogTexts();
    // Every sentence of second 0 of minute 15 sets the radio clock.
    EXPECT_EQ(log.filter("Yaesu Radio Time Sync: DT1081500;").size(), 5);
    EXPECT_EQ(log.filter("$GPGGA,0815").size(), 5);
    EXPECT_EQ(log.filter(QRegularExpression("^\\$GPRMC,0815")).size(), 5);
    EXPECT_EQ(log.filter("MSG: $GPRMC").size(), 1);
    EXPECT_EQ(log.first(), "GPS: " + feed.DevicePath() + " opened.");
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
