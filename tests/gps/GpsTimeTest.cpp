/*
 * Checks what a GGA sentence's time field drives: the time label, the GPS lamp, status panels 2
 * and 3, the log, setting the PC clock and sending the time to the radio. The fixture's clock
 * records each set request in setCalls, answers it with setResult and supplies utc as the PC's
 * time. Checking SyncTimeCheckBox arms a sync; the next GGA with a time sets the clock once and
 * unchecks the box, and TimeSyncIntvlTimer ticks arm it again after SyncIntervalEdit seconds while
 * the port is open. The date of a set comes from the PC unless a fresh RMC supplied the receiver's
 * date, which closing the port forgets.
 */
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>
#include <ostream>

#include "gps/GgaTime.h"
#include "gps/GpsFixture.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Shape.h"
#include "platform/system/Timer.h"
#include "support/GpsDays.h"
#include "support/NmeaText.h"

namespace {

// Lamp colours: lime after a GGA carrying a time, red after one without.
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

// Only the time field varies; most tests hand the text straight to ProcessGPGGA_Sentence rather
// than through the port.
std::string Gga(const std::string& time) {
    return "$GPGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
}

// SetUp clears the log so lines written while the fixture starts do not appear in LogTexts().
class GpsTime : public GpsFixture {
protected:
    void SetUp() override {
        GpsFixture::SetUp();
        ClearLog();
    }
    // Checking the box is what arms the next GGA to set the clock.
    void Arm() { form->SyncTimeCheckBox->setChecked(true); }
};

// An empty time field reads as midnight marked UNLOCKED with the raw sentence appended. The lamp
// turns red, no set is attempted and the box stays checked, so the next timed sentence still
// syncs.
TEST_F(GpsTime, SentenceWithoutTimeShowsUnlockedAndKeepsTheSyncArmed) {
    const std::string sentence = "$GPGGA,,,,,,0,00,99.99,,,,,,*48";
    Arm();
    form->ProcessGPGGA_Sentence(sentence);
    const std::string text = "GPS: 00:00:00.000 UNLOCKED." + sentence;
    EXPECT_EQ(form->GpsTimeLabel->text().toStdString(), text);
    EXPECT_EQ(LogTexts(), QStringList{QString::fromStdString(text)});
    EXPECT_EQ(form->GpsLED->BrushColor(), kRed);
    EXPECT_TRUE(clock.setCalls.empty());
    EXPECT_TRUE(form->SyncTimeCheckBox->isChecked());
}

// With no RMC seen, the date comes from the PC clock (2025-03-02) and the time from the GGA:
// 235959.99 gives 23:59:59 and 990 ms. A successful set is logged, recorded in panel 2, unchecks
// the box and lights the lamp lime.
TEST_F(GpsTime, ArmedSyncSetsTheClockOnThePcDate) {
    clock.utc = MakeSystemTime(2025, 3, 2, 23, 59, 58, 500);
    Arm();
    form->ProcessGPGGA_Sentence(Gga("235959.99"));
    ASSERT_EQ(clock.setCalls.size(), 1u);
    const SYSTEMTIME& set = clock.setCalls[0];
    EXPECT_EQ(set.wYear, 2025);
    EXPECT_EQ(set.wMonth, 3);
    EXPECT_EQ(set.wDay, 2);
    EXPECT_EQ(set.wHour, 23);
    EXPECT_EQ(set.wMinute, 59);
    EXPECT_EQ(set.wSecond, 59);
    EXPECT_EQ(set.wMilliseconds, 990);
    EXPECT_EQ(LogTexts(), QStringList{"GPS: 23:59:59.990  -  SYS CLOCK Synced to GPS Time."});
    EXPECT_EQ(Panel(2), "Last Sync:  GPS: 23:59:59.990");
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->GpsTimeLabel->text(), "GPS: 23:59:59.990");
    EXPECT_EQ(form->GpsLED->BrushColor(), kLime);
}

// Builds an RMC whose date field is RmcDateField(day), in the day numbering of kGpsBaseDay and
// kGpsBuildDay.
std::string Rmc(const std::string& time, std::int64_t day) {
    return "$GPRMC," + time + ",A,4807.038,N,01131.000,E,0.0,," + RmcDateField(day) + ",,,A";
}

// The receiver's date through the window: an RMC handled moments before the
// GGA dates it, whatever the PC's clock says, also from a receiver past its
// week-number rollover, and a right receiver on the day before the build
// date. Its age is counted on the tick clock, which setting the PC clock does
// not move. The dates follow the build date compiled in.
TEST_F(GpsTime, ArmedSyncTakesTheDateOfAFreshRmc) {
    const std::int64_t fixDay = kGpsBaseDay + 100;
    const std::int64_t eve = kGpsBuildDay - 1;
    // Each case gives the RMC's day, its age in ms on the tick clock when the GGA comes (0 sends
    // no RMC), the PC's day, and the day the set must carry. The bound is inclusive: an RMC
    // exactly kRmcDateFreshMs old still dates the set, while one 1 ms older does not, so the PC's
    // fixDay - 7 is used. An RMC one kGpsRolloverDays back is still read as fixDay.
    const struct {
        const char* what;
        std::int64_t rmcDay;
        unsigned rmcAgeMs; // 0: no RMC at all
        std::int64_t pcDay;
        std::int64_t day;
    } cases[] = {{"GgaAlone", fixDay, 0, fixDay - 7, fixDay - 7},
                 {"RmcASecondOld", fixDay, 1000, fixDay - 7, fixDay},
                 {"RmcAtTheWindowsEnd", fixDay, unsigned(kRmcDateFreshMs), fixDay - 7, fixDay},
                 {"StaleRmc", fixDay, unsigned(kRmcDateFreshMs) + 1, fixDay - 7, fixDay - 7},
                 {"RmcOneRolloverBack", fixDay - kGpsRolloverDays, 1000, fixDay - 7, fixDay},
                 {"DayBeforeTheBuildDatePcRight", eve, 1000, eve, eve},
                 {"DayBeforeTheBuildDatePcWeekBehind", eve, 1000, eve - 7, eve}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SYSTEMTIME pc = DayTime(c.pcDay, 8, 14, 59, 700);
        // Forget drops the date kept from the previous case, so each case starts without one.
        RmcDate.Forget();
        clock.utc = pc;
        clock.setCalls.clear();
        if (c.rmcAgeMs) {
            form->ProcessGPRMC_Sentence(Rmc("081459.00", c.rmcDay));
            // Advance ages the RMC; utc is put back to pc afterwards, so only the tick clock has
            // moved and the PC's date stays c.pcDay.
            clock.Advance(c.rmcAgeMs);
            clock.utc = pc;
        }
        Arm();
        // 08:15:00, one second after the RMC's 08:14:59.
        form->ProcessGPGGA_Sentence(Gga("081500.00"));
        ASSERT_EQ(clock.setCalls.size(), 1u);
        // The date is compared through the radio's date command text; wDayOfWeek must match the
        // chosen day too.
        EXPECT_EQ(RadioDateCommand(clock.setCalls[0]), RadioDateOf(c.day));
        EXPECT_EQ(clock.setCalls[0].wDayOfWeek, WeekdayOf(c.day));
        EXPECT_EQ(clock.setCalls[0].wHour, 8);
        EXPECT_EQ(clock.setCalls[0].wMinute, 15);
    }
}

// The alert on the PC's date, through the real port: once an opening while
// the PC's clock stays as far off, again when it has moved a whole day or
// more, and again after the port is closed and opened; never for a PC date a
// day or less away, and once only for a clock that jitters around half a day
// past whole days.
TEST_F(GpsTime, PcDateAlertOncePerOpeningAndOffset) {
    const std::int64_t fixDay = kGpsBaseDay + 100;
    const QString alert = QString::fromStdString("GPS date " + IsoDateOf(fixDay) +
                                                 " used in place of the PC's date ");
    LogGps();
    // One fix a second, RMC first, the PC `pcDaysBehind` days behind (and
    // `jitterMs` more); the alerts it brings, each a system alert, which shows
    // whatever the debug boxes say.
    int second = 0;
    // One fix: the GGA moment is fixDay at 08:14 plus `second` seconds, and the PC is put
    // pcDaysBehind days and jitterMs ms earlier. The RMC and a checksummed GGA go in together
    // through the port, and only the SYS alert lines are kept, cut to the text after the first " |
    // ". E.g. fix(2.5, 300) sets the PC 2.5 days and 300 ms before the fix.
    auto fix = [&](double pcDaysBehind, int jitterMs = 0) {
        const std::int64_t fixMs = fixDay * kDayMs + (8 * 60 + 14) * 60000 + second * 1000;
        clock.utc = MomentTime(fixMs - std::int64_t(pcDaysBehind * kDayMs) - jitterMs);
        char time[16];
        std::snprintf(time, sizeof time, "0814%02d.00", second++);
        ClearLog();
        Receive(Rmc(time, fixDay) + "\r\n" + NmeaWithChecksum(GgaBody(time)) + "\r\n");
        QStringList alerts;
        for (const QString& line : LogLines().filter(" ** SYS  | GPS date "))
            alerts << line.section(" | ", 1);
        return alerts;
    };
    const QStringList none;
    OpenGpsPort();
    // The first fix at a 7-day offset alerts once, naming the PC's date; the same offset again
    // stays silent; moving to 10 days alerts again.
    EXPECT_EQ(fix(7), QStringList{alert + QString::fromStdString(IsoDateOf(fixDay - 7))});
    EXPECT_EQ(fix(7), none);
    EXPECT_EQ(fix(10), QStringList{alert + QString::fromStdString(IsoDateOf(fixDay - 10))});
    EXPECT_EQ(fix(10), none);
    // Reopening starts afresh: the same 10-day offset alerts once more.
    form->GpsSerResetButtonClick();
    OpenGpsPort();
    EXPECT_EQ(fix(10), QStringList{alert + QString::fromStdString(IsoDateOf(fixDay - 10))});
    // A PC a day off, after reopening: the receiver's date is used, unsaid.
    form->GpsSerResetButtonClick();
    OpenGpsPort();
    // Offsets of a day or less either way never alert; two days ahead alerts, naming fixDay + 2.
    EXPECT_EQ(fix(1), none);
    EXPECT_EQ(fix(-1), none);
    EXPECT_EQ(fix(0), none);
    EXPECT_EQ(fix(-2), QStringList{alert + QString::fromStdString(IsoDateOf(fixDay + 2))});
    form->GpsSerResetButtonClick();
    OpenGpsPort();
    QStringList jittered;
    // The offset alternates just above and just below 2.5 days. 08:14 minus 2.5 days falls at
    // 20:14 on fixDay - 3, and ten such fixes bring that one alert only.
    for (int i = 0; i < 10; ++i)
        jittered << fix(2.5, i % 2 ? 300 : -300);
    EXPECT_EQ(jittered, QStringList{alert + QString::fromStdString(IsoDateOf(fixDay - 3))});
}

// Closing the port ends the receiver's date: the next receiver on the port
// vouches for its own.
TEST_F(GpsTime, ClosingThePortEndsTheReceiversDate) {
    // The RMC handled while open carries 2 March 2025 (field 020325); after the close the set uses
    // the PC's 23 February instead.
    clock.utc = MakeSystemTime(2025, 2, 23, 8, 14, 59, 700);
    OpenGpsPort();
    form->ProcessGPRMC_Sentence("$GPRMC,081500.00,A,4807.038,N,01131.000,E,0.0,,020325,,,A");
    form->GpsSerResetButtonClick();
    Arm();
    form->ProcessGPGGA_Sentence(Gga("081500.00"));
    ASSERT_EQ(clock.setCalls.size(), 1u);
    EXPECT_EQ(clock.setCalls[0].wMonth, 2);
    EXPECT_EQ(clock.setCalls[0].wDay, 23);
}

// A refused set is tried once, logged as failed and marked FAILED in panel 2; it still unchecks
// the box, and the lamp stays lime.
TEST_F(GpsTime, RefusedSyncIsReportedAndDisarms) {
    clock.setResult = false;
    Arm();
    form->ProcessGPGGA_Sentence(Gga("235959.99"));
    EXPECT_EQ(clock.setCalls.size(), 1u);
    EXPECT_EQ(LogTexts(), QStringList{"Failed GPS to PC Sync"});
    EXPECT_EQ(Panel(2), "Last Sync:  GPS: 23:59:59.990 - FAILED");
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(form->GpsLED->BrushColor(), kLime);
}

// A GGA with fix quality 0 and no position but with a time still sets the clock and lights the
// lamp lime.
TEST_F(GpsTime, TimeWithoutFixStillSyncs) {
    Arm();
    form->ProcessGPGGA_Sentence("$GPGGA,081500.00,,,,,0,00,99.99,,,,,,*6A");
    EXPECT_EQ(clock.setCalls.size(), 1u);
    EXPECT_EQ(form->GpsLED->BrushColor(), kLime);
}

// Unarmed, a GGA only updates the time label: no set, panel 2 keeps its initial text and nothing
// is logged.
TEST_F(GpsTime, UnarmedSentenceLeavesClockAndPanelAlone) {
    form->ProcessGPGGA_Sentence(Gga("123519.47"));
    EXPECT_TRUE(clock.setCalls.empty());
    EXPECT_EQ(Panel(2), "Time Sync Status");
    EXPECT_TRUE(LogTexts().isEmpty());
    EXPECT_EQ(form->GpsTimeLabel->text(), "GPS: 12:35:19.470");
}

// Receivers write the time field with no fraction or with one, two or three
// decimals; each sets the clock to what it says.
TEST_F(GpsTime, EveryTimeFieldFormSyncsToWhatItSays) {
    // The fraction is scaled by its digit count: .4 is 400 ms, .47 is 470 ms, .047 is 47 ms, and
    // no fraction is 0.
    const struct {
        const char* field;
        int ms;
        const char* text;
    } cases[] = {{"123519", 0, "GPS: 12:35:19.000"},
                 {"123519.4", 400, "GPS: 12:35:19.400"},
                 {"123519.47", 470, "GPS: 12:35:19.470"},
                 {"123519.047", 47, "GPS: 12:35:19.047"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        clock.setCalls.clear();
        ClearLog();
        Arm();
        form->ProcessGPGGA_Sentence(Gga(c.field));
        ASSERT_EQ(clock.setCalls.size(), 1u);
        EXPECT_EQ(clock.setCalls[0].wSecond, 19);
        EXPECT_EQ(clock.setCalls[0].wMilliseconds, c.ms);
        EXPECT_EQ(form->GpsTimeLabel->text(), c.text);
        EXPECT_EQ(LogTexts(), QStringList{QString(c.text) + "  -  SYS CLOCK Synced to GPS Time."});
    }
}

// A fraction that is not a number logs the parse alert, yet a set is still attempted with the
// millisecond value checked below; the refused set then logs its failure after the alert.
TEST_F(GpsTime, BrokenTimeFieldStillReadsAsNotANumber) {
    clock.setResult = false; // the real clock refuses 31072 ms
    Arm();
    form->ProcessGPGGA_Sentence(Gga("123519.4x"));
    ASSERT_EQ(clock.setCalls.size(), 1u);
    EXPECT_EQ(clock.setCalls[0].wMilliseconds, 31072);
    EXPECT_EQ(LogTexts(), (QStringList{"Not a valid Integer: 4x", "Failed GPS to PC Sync"}));
}

TEST_F(GpsTime, EverySentenceRestartsTheSyncTimerAndTheLamp) {
    // The lamp timer is stopped first, so the check below shows the sentence starting it.
    form->LedTimer->SetEnabled(false);
    form->ProcessGPGGA_Sentence(Gga("123519.47"));
    EXPECT_TRUE(form->TimeSyncIntvlTimer->Enabled());
    // The sentence sets the sync timer to 1 ms so its tick runs at once.
    EXPECT_EQ(form->TimeSyncIntvlTimer->Interval(), 1);
    EXPECT_TRUE(form->LedTimer->Enabled());
    // The lamp timer's tick whitens the lamp and stops the timer.
    form->LedTimerTimer();
    EXPECT_FALSE(form->LedTimer->Enabled());
    EXPECT_EQ(form->GpsLED->BrushColor(), QColor(Qt::white));
    // The next tick comes at once and puts the period back.
    ASSERT_TRUE(WaitFor([&] { return form->TimeSyncIntvlTimer->Interval() == 999; }));
    // The labels show the fixture's clock, UTC 08:00 and local one hour ahead, each ending with a
    // line feed.
    EXPECT_EQ(form->UtcTimeLabel->text(), "UTC: 08:00:00.000\n");
    EXPECT_EQ(form->LclTimeLabel->text(), "LCL: 09:00:00.000\n");
}

// The radio clock: which models, at which GPS times.
struct RadioClockCase {
    const char* name;
    int model;
    const char* time;
    bool sets;
};

// gtest prints a case by its name.
void PrintTo(const RadioClockCase& c, std::ostream* os) {
    *os << c.name;
}

class RadioClock : public GpsTime, public ::testing::WithParamInterface<RadioClockCase> {};

// The CAT port is opened on a second pseudo-terminal at br38400. Only models 800, 670 and 761 at
// exactly 08:15:00 get the date command DT0 and the time command DT1; model 650, an unidentified
// radio, other times and a non-numeric hour send nothing.
TEST_P(RadioClock, SetAtMinute15Second0ForModelsWithAClock) {
    const RadioClockCase& c = GetParam();
    Pty radio;
    form->SerialComPortCombo->setEditText(radio.SlavePath());
    form->BaudRateCombo->setCurrentIndex(br38400);
    form->OpenCatPort();
    ASSERT_TRUE(form->CatSerComm->Active());
    // Drains what opening sends, so only the sync commands are compared.
    radio.Read(200); // the switch-on commands
    RadioModelId = c.model;
    ClearLog();
    form->ProcessGPGGA_Sentence(Gga(c.time));
    // Waits up to 1000 ms when commands are due, and 100 ms to confirm silence otherwise.
    const std::string sent = radio.Read(c.sets ? 1000 : 100);
    if (c.sets) {
        EXPECT_EQ(sent, "DT020250302;DT1081500;");
        EXPECT_TRUE(LogTexts().contains("Yaesu Radio Time Sync: DT1081500;"));
    } else {
        EXPECT_EQ(sent, "");
        EXPECT_FALSE(LogTexts().join('\n').contains("Yaesu Radio Time Sync"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RadioClock,
                         ::testing::Values(RadioClockCase{"Ft710", 800, "081500.00", true},
                                           RadioClockCase{"Ft991", 670, "081500.00", true},
                                           RadioClockCase{"FtDx10", 761, "081500.00", true},
                                           RadioClockCase{"Ft891", 650, "081500.00", false},
                                           RadioClockCase{"NotIdentified", 0, "081500.00", false},
                                           RadioClockCase{"OneSecondLate", 800, "081501.00", false},
                                           RadioClockCase{"MinuteLate", 800, "081600.00", false},
                                           RadioClockCase{"HourNotANumber", 800, "xx1500.00",
                                                          false}),
                         [](const auto& info) { return info.param.name; });

// The DT1 line is logged even though no CAT port is open to carry it.
TEST_F(GpsTime, RadioClockLineIsLoggedEvenWithTheRadioPortClosed) {
    RadioModelId = 800;
    form->ProcessGPGGA_Sentence(Gga("081500.00"));
    EXPECT_EQ(LogTexts(), QStringList{"Yaesu Radio Time Sync: DT1081500;"});
}

// With an interval of 600, ticks 1 to 600 only count. The 601st arms the box, counts one sync in
// panel 3 and resets SyncTickCount, and another 601 ticks make two. No GGA arrives, so the timer's
// period stays 999.
TEST_F(GpsTime, ArmsOnTheTickAfterTheIntervalWhileThePortIsOpen) {
    form->SyncIntervalEdit->SetText("600");
    OpenGpsPort();
    for (int tick = 1; tick <= 600; ++tick)
        form->TimeSyncIntvlTimerTimer();
    EXPECT_FALSE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(Panel(3), "Time Sync Count");
    form->TimeSyncIntvlTimerTimer(); // the 601st
    EXPECT_TRUE(form->SyncTimeCheckBox->isChecked());
    EXPECT_EQ(Panel(3), "Sync Count:  1");
    EXPECT_EQ(SyncTickCount, 0);
    for (int tick = 1; tick <= 601; ++tick)
        form->TimeSyncIntvlTimerTimer();
    EXPECT_EQ(Panel(3), "Sync Count:  2");
    EXPECT_EQ(form->TimeSyncIntvlTimer->Interval(), 999);
}

// Ticks count only while the port is open: the 300 are kept through 1000 ticks with it closed, and
// reopening with the same name continues from there to 301; no sync was reached.
TEST_F(GpsTime, TicksAreNotCountedWhileThePortIsClosed) {
    OpenGpsPort();
    for (int tick = 0; tick < 300; ++tick)
        form->TimeSyncIntvlTimerTimer();
    form->GpsSerResetButtonClick();
    for (int tick = 0; tick < 1000; ++tick)
        form->TimeSyncIntvlTimerTimer();
    EXPECT_EQ(SyncTickCount, 300);
    EXPECT_EQ(SyncCount, 0);
    form->GpsSerPortComboChange();
    form->TimeSyncIntvlTimerTimer();
    EXPECT_EQ(SyncTickCount, 301);
}

// typed is the text entered, kept is what the edit shows afterwards, and alerts counts "Not a
// valid Integer" log lines.
struct IntervalCase {
    const char* typed;
    const char* kept;
    int alerts;
};

void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << "[" << c.typed << "]";
}

class SyncInterval : public GpsTime, public ::testing::WithParamInterface<IntervalCase> {};

// Values below 600, negatives included, become 600 without an alert; empty text and a number too
// big to parse log one alert and also become 600.
TEST_P(SyncInterval, NeverBelow600) {
    form->SyncIntervalEdit->SetText(GetParam().typed);
    EXPECT_EQ(form->SyncIntervalEdit->Text(), GetParam().kept);
    EXPECT_EQ(LogTexts().filter("Not a valid Integer: ").size(), GetParam().alerts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncInterval,
    ::testing::Values(IntervalCase{"599", "600", 0}, IntervalCase{"600", "600", 0},
                      IntervalCase{"1", "600", 0}, IntervalCase{"-5", "600", 0},
                      IntervalCase{"", "600", 1}, IntervalCase{"1600", "1600", 0},
                      IntervalCase{"1200", "1200", 0}, IntervalCase{"99999999999", "600", 1}));

// Starting from 3600, setting 1600 then 1200 keeps each value; values of 600 and above are left as
// entered.
TEST_F(GpsTime, EditingDigitByDigitThroughLargeValuesIsNeverReset) {
    ASSERT_EQ(form->SyncIntervalEdit->Text(), "3600");
    for (const char* step : {"1600", "1200"}) {
        form->SyncIntervalEdit->SetText(step);
        EXPECT_EQ(form->SyncIntervalEdit->Text(), step);
    }
}

} // namespace
