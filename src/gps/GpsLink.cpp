// The GPS serial link: opening and closing the port, the port and baud
// choices, and the assembly of received characters into "$GP" sentences.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>

#include "app/TForm1.h"
#include "gps/GgaTime.h"
#include "gps/NmeaAssembler.h"
#include "platform/controls/StatusBar.h"
#include "platform/serial/VaComm.h"

namespace {
constexpr int kGpsStatusPanel = 1;
// Reads one received-character event makes (see the receive handler).
constexpr int kGpsReadsPerEvent = 2;

// The baud rate the combo stands for. Typed text that names no entry leaves
// no selection; the port then keeps the rate of the last valid choice rather
// than guessing one, so a slip of the keyboard never changes a working rate.
TVaBaudrate ChosenBaudrate(const QComboBox* combo, TVaBaudrate current) {
    const int index = combo->currentIndex();
    return index >= brUser && index <= br256000 ? TVaBaudrate(index) : current;
}

std::string Local8Bit(const QString& text) {
    return text.toLocal8Bit().toStdString();
}
} // namespace

void TForm1::OpenGpsPort() {
    GpsSerComm->SetDeviceName(GpsSerPortCombo->currentText());
    GpsSerComm->SetBaudrate(ChosenBaudrate(GpsSerBaudRateCombo, GpsSerComm->Baudrate()));
    GpsSerComm->SetDatabits(db8);
    GpsSerComm->SetParity(paNone);
    GpsSerComm->SetStopbits(sb1);
    GpsSerComm->PurgeReadWrite();
    // The receiver only talks: DTR and RTS stay low.
    GpsSerComm->SetControlDtr(dtrDisabled);
    GpsSerComm->SetControlRts(rtsDisabled);
    try {
        GpsSerComm->PurgeReadWrite();
        GpsSerComm->Open();
    } catch (...) {
        // The reason stays with the port; the operator sees that it failed.
        WriteCommLog(lsSystem, lkInfo, "Unable to open GPS COM port");
    }
}

void TForm1::GpsSerPortComboChange() {
    OpenGpsPort();
}

void TForm1::GpsSerPortComboDropDown() {
    // Refilling the list must leave what the operator typed in place.
    const QString text = GpsSerPortCombo->currentText();
    QStringList names;
    TVaComm::GetComPortNames(names);
    names.sort(Qt::CaseInsensitive);
    GpsSerPortCombo->clear();
    GpsSerPortCombo->addItems(names);
    GpsSerPortCombo->setCurrentIndex(-1);
    GpsSerPortCombo->setEditText(text);
}

void TForm1::GpsSerBaudRateComboChange() {
    GpsSerComm->SetBaudrate(ChosenBaudrate(GpsSerBaudRateCombo, GpsSerComm->Baudrate()));
    const int index = GpsSerBaudRateCombo->currentIndex();
    if (GpsPortKept && index >= brUser && index <= br256000)
        GpsPortKept->Baudrate = index;
}

void TForm1::GpsSerResetButtonClick() {
    GpsPortKept.reset();
    GpsSerComm->Close();
}

void TForm1::GpsSerCommOpen() {
    StatusBar1->SetPanelText(kGpsStatusPanel, QStringLiteral("GPS: "), GpsSerComm->DeviceName(),
                             QStringLiteral(" Active"));
    GpsSerResetButton->setEnabled(true);
    GpsSerPortCombo->setEnabled(false);
    GpsSerBaudRateCombo->setEnabled(false);
    GpsTimeLabel->setVisible(true);
    GridSqGroup->setVisible(true);
    // Each opening may bring another receiver, or the same one after the
    // PC's clock was put right: the operator hears about the PC's date anew.
    ReceiverDateSaid.Forget();
    WriteCommLog(lsSystem, lkInfo, "GPS: " + Local8Bit(GpsSerComm->DeviceName()) + " opened.");
}

void TForm1::GpsSerCommClose() {
    StatusBar1->SetPanelText(kGpsStatusPanel, QStringLiteral("GPS: Inactive"));
    GpsSerResetButton->setEnabled(false);
    GpsSerPortCombo->setEnabled(true);
    GpsSerBaudRateCombo->setEnabled(true);
    GpsTimeLabel->setVisible(false);
    GridSqGroup->setVisible(false);
    // The next receiver on this port vouches for its own date.
    RmcDate.Forget();
    WriteCommLog(lsSystem, lkInfo, "GPS: " + Local8Bit(GpsSerComm->DeviceName()) + " closed.");
    // Unplugged, not given up: the receiver stays chosen.
    if (GpsSerComm->DeviceLost())
        GpsPortKept = KeptPortChoice{GpsSerComm->DeviceName(), int(GpsSerComm->Baudrate())};
}

void TForm1::GpsSerCommRxChar() {
    std::size_t dropped = 0;
    // One alert for the event, however the event ends.
    const auto reportDropped = qScopeGuard([&] {
        if (dropped > 0)
            WriteCommLog(lsSystem, lkAlert,
                         "GPS input too fast: " + std::to_string(dropped) + " lines dropped");
    });
    AppendGpsInput(GpsRxBuffer, GpsSerComm->ReadText());
    if (GpsRxBuffer.find("\r\n") == std::string::npos)
        return;
    for (int read = 1;; ++read) {
        GpsLineBatch batch = TakeGpsLines(GpsRxBuffer, kGpsLinesPerRead);
        dropped += batch.dropped;
        for (std::size_t i = 0; i < batch.lines.size(); ++i) {
            if (!IsGpSentence(batch.lines[i]))
                continue;
            try {
                ProcessGpsSentence(batch.lines[i]);
            } catch (...) {
                // Only the line being handled is lost; the rest wait.
                ReturnGpsLines(GpsRxBuffer, batch.lines, i + 1);
                throw;
            }
        }
        // Characters that arrived while the lines were handled join the
        // buffer; later ones get an event of their own, so a peer faster
        // than the console never holds the window.
        if (read >= kGpsReadsPerEvent)
            return;
        AppendGpsInput(GpsRxBuffer, GpsSerComm->ReadText());
        if (GpsRxBuffer.find("\r\n") == std::string::npos)
            return;
    }
}

void TForm1::ProcessGpsSentence(const std::string& line) {
    // A sentence damaged on the line must not set the clock or the position;
    // the operator still sees it in the log. Receivers that send no checksum
    // are taken as they come.
    if (CheckNmeaChecksum(line) == NmeaChecksumState::Invalid) {
        WriteCommLog(lsGps, lkReceived, line + "  (checksum failed, ignored)");
        return;
    }
    const std::string_view name = std::string_view(line).substr(0, 6);
    if (name == "$GPGGA")
        ProcessGPGGA_Sentence(line);
    if (name == "$GPRMC")
        ProcessGPRMC_Sentence(line);
    WriteCommLog(lsGps, lkReceived, line);
}
