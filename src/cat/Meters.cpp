// Meter replies onto the instruments of the "Meters" tab, and the transmit flag.
#include <QComboBox>

#include "app/TForm1.h"
#include "cat/MeterConversions.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/instruments/AdvSmoothGauge.h"
#include "platform/instruments/VrDigitGroup.h"
#include "platform/instruments/VrLevelBar.h"
#include "platform/instruments/VrMeter.h"

namespace {
// The highest meter number the radio reports.
constexpr int LastMeter = 8;

void SetNeedle(TVrMeter* meter, TVrDigitGroup* readout, int value) {
    meter->SetPosition(value);
    readout->SetValue(value);
}
} // namespace

void TForm1::ProcessRM_Reply(const std::string& value) {
    // Meter number, then a three-digit reading; both parsed first, so a reply
    // with two bad fields gives two alert lines.
    const int meter = ParseInt(value.substr(0, 1));
    const int reading = ParseInt(value.size() > 1 ? value.substr(1, 3) : std::string());
    if (meter < 0 || reading < 0)
        return;
    if (meter > LastMeter) {
        WriteCommLog(lsSystem, lkAlert, "Unknown Meter reading received: " + std::to_string(meter));
        return;
    }
    switch (meter) {
    case 0:
        VrLevelBar1->SetPosition(SMeterBarPosition(reading, IsTransmitting));
        break;
    case 3:
        SetNeedle(COMP_Meter, CompDigitGrp, MeterTenths(reading));
        break;
    case 4:
        SetNeedle(ALC_Meter, AlcDigitGrp, MeterTenths(reading));
        break;
    case 5:
        SetNeedle(PO_Meter, PwrDigitGrp, PowerOutWatts(reading));
        break;
    case 6:
        SWR_Gauge->SetValue(SwrRatio(reading));
        break;
    case 7:
        SetNeedle(IDD_Meter, IddDigitGroup, MeterTenths(reading));
        break;
    case 8: {
        const double volts = SupplyVolts(reading, RadioModelId);
        VDD_Meter->SetPosition(SupplyVoltsTimesTen(volts));
        VddDigitGrp->SetValue(volts);
        VDD_Gauge->SetValue(VddDigitGrp->Value());
        break;
    }
    default: // 1 and 2: only the echo below
        break;
    }
    // The same reading again changes nothing: skip the edit's relayout, which
    // would otherwise run several times a second while the meter is polled.
    if (MeterSelCombo->currentIndex() == meter && MeterValEdit->Text() != QString::number(reading))
        MeterValEdit->SetText(QString::number(reading));
}

void TForm1::ProcessTX_Reply(const std::string& value) {
    switch (ParseInt(value.substr(0, 1))) {
    case 0:
        IsTransmitting = false;
        break;
    case 1:
    case 2:
        IsTransmitting = true;
        break;
    default:
        IsTransmitting = false;
        ResetMeters();
        break;
    }
}

void TForm1::ResetMeters() {
    SetNeedle(COMP_Meter, CompDigitGrp, 0);
    SetNeedle(ALC_Meter, AlcDigitGrp, 0);
    SetNeedle(PO_Meter, PwrDigitGrp, 0);
    SetNeedle(IDD_Meter, IddDigitGroup, 0);
    SetNeedle(VDD_Meter, VddDigitGrp, 0);
    VDD_Gauge->SetValue(10.0);
    VrLevelBar1->SetPosition(0);
    SWR_Gauge->SetValue(1.0);
}
