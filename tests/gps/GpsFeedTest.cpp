// The console against the NMEA feeder on a pseudo-terminal: a receiver
// reporting ten times a second, its sentences through the real serial port.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "gps/GgaTime.h"
#include "gps/GpsFixture.h"
#include "platform/controls/LabeledEdit.h"
#include "support/GpsDays.h"
#include "support/SimProcess.h"

namespace {

using GpsFeed = GpsFixture;

// The day of the fixes: inside the build's 1024 weeks, whatever base date the
// build set.
constexpr std::int64_t kFixDay = kGpsBaseDay + 3000;

TEST_F(GpsFeed, FastReceiverAtMinute15SyncsPcAndRadioAndShowsTheGridSquare) {
    clock.utc = DayTime(kFixDay, 8, 0, 0, 0);
    SimProcess feed("nmeafeed", {"--rate", "10", "--count", "5", "--start", "08:15:00", "--date",
                                 QString::fromStdString(IsoDateOf(kFixDay)), "--lat", "-22.906666",
                                 "--lon", "-43.171665"});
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
    EXPECT_EQ(RadioDateCommand(clock.setCalls[0]), RadioDateOf(kFixDay));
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

// The receiver's date through the real feeder and the simulated FT-991: the
// radio's clock gets the true date of the fix whatever the PC's clock says,
// with the receiver sending GGA before RMC or after it, from a receiver past
// its week-number rollover that sends dates 1024 or 2048 weeks back, and from
// a right receiver on the day before the build date. The PC clock refuses the
// setting here, so it stays wrong all through and every date the radio gets
// is the receiver's.
struct ReceiverDateRun {
    const char* name;
    int pcDaysOff; // the PC's date: the fix's day plus this
    int pcHour;    // and its hour, when the fix is at 08:14:59
    int rollovers; // how far back the receiver's date is
    bool rmcFirst;
    std::int64_t fixDay = kFixDay;
};

void PrintTo(const ReceiverDateRun& r, std::ostream* os) {
    *os << r.name;
}

class GpsFeedDate : public GpsFixture, public ::testing::WithParamInterface<ReceiverDateRun> {};

TEST_P(GpsFeedDate, RadioClockGetsTheReceiversDate) {
    const ReceiverDateRun& r = GetParam();
    const std::int64_t sentDay = r.fixDay - r.rollovers * kGpsRolloverDays;
    // Two digits of year name 1980-2079 only.
    if (YearOf(sentDay) < 1980 || YearOf(sentDay) > 2079)
        GTEST_SKIP() << "the receiver's date " << IsoDateOf(sentDay)
                     << " has no two-digit year with this build's base date";
    clock.utc = DayTime(r.fixDay + r.pcDaysOff, r.pcHour, 14, 58, 500);
    clock.setResult = false;
    SimProcess radio("radiosim", {"--model", "670", "--on", "--transcript"});
    ASSERT_FALSE(radio.DevicePath().isEmpty());
    form->SerialComPortCombo->setEditText(radio.DevicePath());
    form->BaudRateCombo->setCurrentIndex(br38400);
    form->SerialComPortComboChange();
    ASSERT_TRUE(form->CatSerComm->Active());
    RadioModelId = 670;

    // Ten fixes a second from 08:14:59.0: five of them at 08:15:00.
    QStringList args = {
        "--rate",  "10",       "--count", "15",
        "--start", "08:14:59", "--date",  QString::fromStdString(IsoDateOf(sentDay))};
    if (r.rmcFirst)
        args << "--rmc-first";
    SimProcess feed("nmeafeed", args);
    ASSERT_FALSE(feed.DevicePath().isEmpty());
    form->GpsSerPortCombo->setEditText(feed.DevicePath());
    form->GpsSerPortComboChange();
    ASSERT_TRUE(form->GpsSerComm->Active());
    // Armed once the receiver is talking, as the sync timer arms it: an RMC
    // comes before the next GGA in either order.
    ASSERT_TRUE(WaitFor([&] { return form->GpsTimeLabel->text().startsWith("GPS: 08:1"); }));
    form->SyncTimeCheckBox->setChecked(true);

    auto dateCommands = [&] {
        std::vector<std::string> dates;
        for (const TranscriptEntry& e : radio.Transcript())
            if (e.command.starts_with("DT0"))
                dates.push_back(e.command);
        return dates;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return dateCommands().size() >= 5; }, 5000))
        << dateCommands().size() << " date commands";
    EXPECT_EQ(dateCommands(), std::vector<std::string>(5, RadioDateOf(r.fixDay)));
    EXPECT_EQ(LogTexts().filter("Yaesu Radio Time Sync: DT1081500;").size(), 5);
    // A PC days off is named once; one half a day off is the ordinary case.
    const QStringList alerts = LogTexts().filter("used in place of the PC's date");
    if (r.pcDaysOff <= -2)
        EXPECT_EQ(alerts, QStringList{QString::fromStdString("GPS date " + IsoDateOf(r.fixDay) +
                                                             " used in place of the PC's date " +
                                                             IsoDateOf(r.fixDay + r.pcDaysOff))});
    else
        EXPECT_EQ(alerts, QStringList{});

    ASSERT_EQ(clock.setCalls.size(), 1u);
    const SYSTEMTIME& tried = clock.setCalls[0];
    EXPECT_EQ(RadioDateCommand(tried), RadioDateOf(r.fixDay));
    EXPECT_EQ(tried.wDayOfWeek, WeekdayOf(r.fixDay));
    EXPECT_EQ(tried.wHour, 8);
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GpsFeedDate,
    ::testing::Values(
        ReceiverDateRun{"GgaFirstPcWeekBehind", -7, 8, 0, false},
        ReceiverDateRun{"RmcFirstPc13HoursAhead", 0, 21, 0, true},
        ReceiverDateRun{"OneRolloverBackPcRight", 0, 8, 1, true},
        ReceiverDateRun{"OneRolloverBackPcWeekBehind", -7, 8, 1, false},
        ReceiverDateRun{"TwoRolloversBackPcRight", 0, 8, 2, false},
        ReceiverDateRun{"TwoRolloversBackPcWeekBehind", -7, 8, 2, true},
        ReceiverDateRun{"DayBeforeTheBuildDatePcRight", 0, 8, 0, false, kGpsBuildDay - 1},
        ReceiverDateRun{"DayBeforeTheBuildDatePcWeekBehind", -7, 8, 0, true, kGpsBuildDay - 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Midnight into the build date through the real feeder: the first GGA after
// midnight meets the RMC of the second before it, and an armed setting takes
// the new day, with the PC's clock right or a week behind. (The radio's clock
// is set at minute 15 only, where no midnight falls between the sentences;
// the PC clock's setting is what this GGA would get wrong.) One fix a second,
// GGA first as most receivers send it, so that the setting can be armed
// between the last GGA before midnight and the first after it.
struct MidnightRun {
    const char* name;
    int pcDaysOff; // the PC's date: the build date plus this, just after midnight
};

void PrintTo(const MidnightRun& r, std::ostream* os) {
    *os << r.name;
}

class GpsFeedMidnight : public GpsFixture, public ::testing::WithParamInterface<MidnightRun> {};

TEST_P(GpsFeedMidnight, FirstGgaAfterMidnightGetsTheNewDay) {
    const MidnightRun& r = GetParam();
    const std::int64_t eve = kGpsBuildDay - 1;
    clock.utc = DayTime(kGpsBuildDay + r.pcDaysOff, 0, 0, 0, 500);
    clock.setResult = false;
    SimProcess feed("nmeafeed", {"--rate", "1", "--count", "6", "--start", "23:59:56", "--date",
                                 QString::fromStdString(IsoDateOf(eve))});
    ASSERT_FALSE(feed.DevicePath().isEmpty());
    form->GpsSerPortCombo->setEditText(feed.DevicePath());
    form->GpsSerPortComboChange();
    ASSERT_TRUE(form->GpsSerComm->Active());
    // A fix a second: the waits allow for the seconds the feeder takes.
    auto waitForLabel = [&](const char* text) {
        return QTest::qWaitFor([&] { return form->GpsTimeLabel->text() == text; }, 6000);
    };
    ASSERT_TRUE(waitForLabel("GPS: 23:59:59.000")) << form->GpsTimeLabel->text().toStdString();
    form->SyncTimeCheckBox->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock.setCalls.empty(); }, 3000));

    const SYSTEMTIME& tried = clock.setCalls[0];
    EXPECT_EQ(FormatGpsTimeText(tried), "GPS: 00:00:00.000");
    EXPECT_EQ(RadioDateCommand(tried), RadioDateOf(kGpsBuildDay));
    EXPECT_EQ(tried.wDayOfWeek, WeekdayOf(kGpsBuildDay));
    // A PC a week behind is named once, from the first GGA that met an RMC;
    // midnight does not move its clock's offset.
    ASSERT_TRUE(waitForLabel("GPS: 00:00:01.000"));
    const QStringList alerts = LogTexts().filter("used in place of the PC's date");
    if (r.pcDaysOff <= -2)
        EXPECT_EQ(alerts, QStringList{QString::fromStdString(
                              "GPS date " + IsoDateOf(eve) + " used in place of the PC's date " +
                              IsoDateOf(kGpsBuildDay + r.pcDaysOff))});
    else
        EXPECT_EQ(alerts, QStringList{});
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Runs, GpsFeedMidnight,
                         ::testing::Values(MidnightRun{"PcRight", 0},
                                           MidnightRun{"PcWeekBehind", -7}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
