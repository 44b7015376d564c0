// The radio's serial link: opening the CAT port, sending commands, cutting the
// radio's input into replies, and the fixed power-on and start-up sequences.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStringList>
#include <exception>

#include "app/TForm1.h"
#include "cat/PollSchedule.h"
#include "cat/PortNames.h"
#include "cat/ReplyFramer.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/StatusBar.h"
#include "platform/serial/VaComm.h"
#include "platform/system/SystemClock.h"
#include "platform/system/Timer.h"

namespace {
// The rate the baud combo shows before anything is chosen: with no entry
// selected the port opens at what the operator sees.
constexpr TVaBaudrate UnselectedBaudrate = br4800;

// Reads one received-character event makes: the first, and one more for the
// replies that came in while the first ones were handled (the start-up
// queries wait 50 ms). Anything later gets an event of its own, so a peer
// that sends faster than the console handles never holds the window.
constexpr int CatReadsPerEvent = 2;

// The start-up queries go out at most once per received-character event. A
// radio switched on answers each "PS1;" of the power-on sequence, often all
// in one read; the queries' answers are the same however many ran, and each
// run blocks the window for 50 ms.
bool inCatRxEvent = false;
bool startupQueriesSentInEvent = false;

class CatRxEventScope {
public:
    CatRxEventScope() {
        inCatRxEvent = true;
        startupQueriesSentInEvent = false;
    }
    ~CatRxEventScope() { inCatRxEvent = false; }
};

std::string ToAnsi(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

void SetRadioPortControlsLocked(TForm1& form, bool open) {
    form.SerialResetButton->setEnabled(open);
    form.SerialComPortCombo->setEnabled(!open);
    form.BaudRateCombo->setEnabled(!open);
    form.FlowCtrlCheckBox->setEnabled(!open);
}
} // namespace

void TForm1::OpenCatPort() {
    CatSerComm->SetDeviceName(SerialComPortCombo->currentText());
    const int baudIndex = BaudRateCombo->currentIndex();
    CatSerComm->SetBaudrate(baudIndex >= 0 && baudIndex < int(VaBaudrateNames.size())
                                ? TVaBaudrate(baudIndex)
                                : UnselectedBaudrate);
    CatSerComm->SetDatabits(db8);
    CatSerComm->SetParity(paNone);
    CatSerComm->SetStopbits(sb1);
    CatSerComm->PurgeReadWrite();
    const bool flow = FlowCtrlCheckBox->isChecked();
    CatSerComm->SetControlDtr(flow ? dtrEnabled : dtrDisabled);
    CatSerComm->SetControlRts(flow ? rtsEnabled : rtsDisabled);
    try {
        CatSerComm->PurgeReadWrite();
        CatSerComm->Open();
    } catch (...) {
        WriteCommLog(lsSystem, lkInfo, "Unable to open Yaesu COM port");
    }
}

void TForm1::SendCatCommand(const std::string& command) {
    if (!CatSerComm->Active())
        return;
    try {
        WriteCommLog(lsRadio, lkSent, command);
        CatSerComm->WriteText(command);
    } catch (const std::exception& e) {
        WriteCommLog(lsRadio, lkSent, e.what());
    }
}

void TForm1::SendCatCommands(const std::vector<CatCommandStep>& steps) {
    for (const CatCommandStep& step : steps) {
        SendCatCommand(std::string(step.Command));
        if (step.WaitAfterMs > 0)
            Sleep(step.WaitAfterMs);
    }
}

void TForm1::PowerOnRadio() {
    CatPollTimer->SetEnabled(false);
    SendCatCommands(PowerOnSequence);
    CatPollTimer->SetInterval(PowerProbeInterval);
    CatPollTimer->SetEnabled(true);
}

void TForm1::SendStartupQueries() {
    if (inCatRxEvent && startupQueriesSentInEvent)
        return;
    startupQueriesSentInEvent = inCatRxEvent;
    SendCatCommands(StartupQuerySequence);
}

void TForm1::SerialComPortComboChange() {
    OpenCatPort();
}

void TForm1::SerialComPortComboDropDown() {
    QStringList names;
    TVaComm::GetComPortNames(names);
    SortPortNames(names);
    const QString text = SerialComPortCombo->currentText();
    // Refilling the list is not a change of the chosen port.
    const QSignalBlocker quiet(SerialComPortCombo);
    SerialComPortCombo->clear();
    SerialComPortCombo->addItems(names);
    SerialComPortCombo->setCurrentIndex(-1);
    SerialComPortCombo->setEditText(text);
}

void TForm1::BaudRateComboChange() {
    const int index = BaudRateCombo->currentIndex();
    if (index >= 0 && index < int(VaBaudrateNames.size())) {
        CatSerComm->SetBaudrate(TVaBaudrate(index));
        if (CatPortKept)
            CatPortKept->Baudrate = index;
    }
}

void TForm1::SerialResetButtonClick() {
    CatPortKept.reset();
    CatSerComm->Close();
}

void TForm1::CatSerCommOpen() {
    const QString name = CatSerComm->DeviceName();
    // Two ports of one adapter differ at the end of their names.
    StatusBar1->SetPanelText(0, QStringLiteral("YAESU: "), name, QStringLiteral(" Active"));
    SetRadioPortControlsLocked(*this, true);
    CatSerComm->PurgeReadWrite();
    WriteCommLog(lsSystem, lkInfo,
                 ToAnsi(QStringLiteral("Yaesu: ") + name + QStringLiteral(" opened.")));
    PowerOnRadio();
}

void TForm1::CatSerCommClose() {
    StatusBar1->SetPanelText(0, QStringLiteral("Yaesu:  Inactive"));
    SetRadioPortControlsLocked(*this, false);
    WriteCommLog(
        lsSystem, lkInfo,
        ToAnsi(QStringLiteral("Yaesu: ") + CatSerComm->DeviceName() + QStringLiteral(" closed.")));
    // Switched off or unplugged, not given up: the radio stays chosen.
    if (CatSerComm->DeviceLost())
        CatPortKept = KeptPortChoice{CatSerComm->DeviceName(), int(CatSerComm->Baudrate())};
}

void TForm1::CatSerCommRxChar() {
    const CatRxEventScope event;
    std::size_t dropped = 0;
    // One alert for the event, however the event ends.
    const auto reportDropped = qScopeGuard([&] {
        if (dropped > 0)
            WriteCommLog(lsSystem, lkAlert,
                         "Radio input too fast: " + std::to_string(dropped) + " replies dropped");
    });
    // The first read is not guarded: a failure here goes to the error box and
    // the link keeps working with the next event.
    AppendCatInput(CatRxBuffer, CatSerComm->ReadText());
    if (CatRxBuffer.find(';') == std::string::npos)
        return;
    for (int read = 1;; ++read) {
        CatReplyBatch batch = TakeCatReplies(CatRxBuffer, CatRepliesPerRead);
        dropped += batch.dropped;
        for (std::size_t i = 0; i < batch.replies.size(); ++i) {
            try {
                WriteCommLog(lsRadio, lkReceived, batch.replies[i]);
                ProcessCatReply(batch.replies[i]);
            } catch (...) {
                // The failed reply is gone; the ones after it wait for the
                // next event, as if they had never been taken.
                ReturnCatReplies(CatRxBuffer, batch.replies, i + 1);
                WriteCommLog(lsRadio, lkReceived, "Failed delete char.");
                return;
            }
        }
        if (read >= CatReadsPerEvent)
            return;
        // Replies that arrived while these were handled are taken in this
        // same event.
        try {
            AppendCatInput(CatRxBuffer, CatSerComm->ReadText());
            if (CatRxBuffer.find(';') == std::string::npos)
                return;
        } catch (...) {
            WriteCommLog(lsRadio, lkReceived, "Failed to ReadText");
            return;
        }
    }
}

void TForm1::Button1Click() {
    SendCatCommand(ToAnsi(LabeledEdit1->Text()));
}
