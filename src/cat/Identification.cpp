// The radio's "ID" reply: which model is on the port, and what that means for
// the meter page, the "Rig:" field, the caption and the poll interval.
#include "app/TForm1.h"
#include "cat/RadioModel.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/instruments/AdvSmoothGauge.h"
#include "platform/instruments/VrDigitGroup.h"
#include "platform/instruments/VrMeter.h"
#include "platform/system/Timer.h"

namespace {
QString FromAnsi(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}
} // namespace

void TForm1::ProcessID_Reply(const std::string& value) {
    // The model number is four digits; a longer value ("06700;") still names
    // the model by its first four.
    RadioModelId = ParseInt(value.substr(0, 4));
    CatPollTimer->SetEnabled(false);
    const RadioModelInfo& row = LookupRadioModel(RadioModelId);
    CatPollTimer->SetInterval(row.PollInterval);
    // A radio swapped on the port shows every meter again before its own row
    // hides what it lacks.
    IDD_Meter->setVisible(true);
    IddDigitGroup->setVisible(true);
    COMP_Meter->setVisible(true);
    if (!row.IsDefault) {
        // Identification repeats with every poll; rewriting the same name
        // would only relayout the edit.
        if (RigEdit->Text() != FromAnsi(row.RigName))
            RigEdit->SetText(FromAnsi(row.RigName));
        if (!row.ShowsIddComp) {
            IDD_Meter->setVisible(false);
            IddDigitGroup->setVisible(false);
            COMP_Meter->setVisible(false);
        }
    }
    VDD_Gauge->setVisible(row.ShowsVddGauge);
    UpdateMainCaption();
    setWindowTitle(windowTitle() + FromAnsi(RadioModelCaptionTag(RadioModelId)));
    CatPollTimer->SetEnabled(true);
}
