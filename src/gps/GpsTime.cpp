// GPS time: the time label and lamp, the PC clock synchronisation, the radio
// clock of the models that keep one, the sync schedule and the clock labels.
#include <QCheckBox>
#include <QColor>
#include <QLabel>

#include "app/TForm1.h"
#include "cat/IntParse.h"
#include "cat/RadioModel.h"
#include "gps/GgaTime.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Shape.h"
#include "platform/controls/StatusBar.h"
#include "platform/serial/VaComm.h"
#include "platform/system/SystemClock.h"
#include "platform/system/Timer.h"

namespace {
constexpr int kSyncStatusPanel = 2;
constexpr int kSyncCountPanel = 3;
constexpr int kSyncTickMs = 999;
constexpr int kMinimumSyncInterval = 600;

std::string Local8Bit(const QString& text) {
    return text.toLocal8Bit().toStdString();
}
QString FromLocal8Bit(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}
} // namespace

void TForm1::ProcessGPGGA_Sentence(const std::string& sentence) {
    std::string text;
    if (GgaHasTime(sentence)) {
        SYSTEMTIME pcUtc;
        GetSystemTime(&pcUtc);
        // GGA carries only the time of day. Its date is the receiver's own,
        // from an RMC handled moments ago, or else the PC's; either may be
        // the neighbouring day when midnight falls in between.
        SYSTEMTIME gpsTime = pcUtc;
        ReadGgaTime(sentence, gpsTime, [this](const std::string& part) { return ParseInt(part); });
        PlaceGgaTimeOnDate(gpsTime, pcUtc, RmcDate, GetTickCount64());
        if (const std::optional<std::string> notice = ReceiverDateSaid.Check(gpsTime, pcUtc))
            WriteCommLog(lsSystem, lkAlert, *notice);
        text = FormatGpsTimeText(gpsTime);

        if (SyncTimeCheckBox->isChecked()) {
            if (SetSystemTime(&gpsTime)) {
                WriteCommLog(lsSystem, lkInfo, text + "  -  SYS CLOCK Synced to GPS Time.");
                StatusBar1->SetPanelText(kSyncStatusPanel, "Last Sync:  " + FromLocal8Bit(text));
            } else {
                WriteCommLog(lsSystem, lkInfo, "Failed GPS to PC Sync");
                StatusBar1->SetPanelText(kSyncStatusPanel,
                                         "Last Sync:  " + FromLocal8Bit(text) + " - FAILED");
            }
            SyncTimeCheckBox->setChecked(false);
        }

        if (LookupRadioModel(RadioModelId).SetsRadioClock && IsRadioClockMoment(gpsTime)) {
            SendCatCommand(RadioDateCommand(gpsTime));
            const std::string timeCommand = RadioTimeCommand(gpsTime);
            SendCatCommand(timeCommand);
            WriteCommLog(lsSystem, lkInfo, "Yaesu Radio Time Sync: " + timeCommand);
        }
        GpsLED->SetBrushColor(QColor(0, 255, 0));
    } else {
        text = FormatGpsUnlockedText(sentence);
        WriteCommLog(lsSystem, lkInfo, text);
        GpsLED->SetBrushColor(QColor(255, 0, 0));
    }
    // The clock labels follow right after every time sentence.
    TimeSyncIntvlTimer->SetEnabled(false);
    TimeSyncIntvlTimer->SetInterval(1);
    TimeSyncIntvlTimer->SetEnabled(true);
    GpsTimeLabel->setText(FromLocal8Bit(text));
    LedTimer->SetEnabled(true);
}

void TForm1::TimeSyncIntvlTimerTimer() {
    const int interval = ParseInt(Local8Bit(SyncIntervalEdit->Text()));
    if (GpsSerComm->Active()) {
        const int counted = SyncTickCount++;
        if (counted >= interval) {
            SyncTickCount = 0;
            ++SyncCount;
            SyncTimeCheckBox->setChecked(true);
            StatusBar1->SetPanelText(kSyncCountPanel,
                                     QStringLiteral("Sync Count:  ") + QString::number(SyncCount));
        }
    }
    TimeSyncIntvlTimer->SetInterval(kSyncTickMs);
    UpdateClockLabels();
}

void TForm1::UpdateClockLabels() {
    SYSTEMTIME local;
    SYSTEMTIME utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    UtcTimeLabel->setText(FromLocal8Bit(FormatClockLabelText("UTC", utc)));
    LclTimeLabel->setText(FromLocal8Bit(FormatClockLabelText("LCL", local)));
}

void TForm1::LedTimerTimer() {
    LedTimer->SetEnabled(false);
    GpsLED->SetBrushColor(Qt::white);
}

void TForm1::SyncIntervalEditChange() {
    // Fewer ticks than this would set the PC clock every few minutes.
    if (ParseInt(Local8Bit(SyncIntervalEdit->Text())) < kMinimumSyncInterval)
        SyncIntervalEdit->SetText(QString::number(kMinimumSyncInterval));
}
