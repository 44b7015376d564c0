#pragma once
// The main window offscreen with helpers for the GPS side: opening the GPS
// port on a pseudo-terminal, waiting for received text to be handled, and the
// GPS debug box.
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <memory>
#include <ostream>

#include "app/TForm1.h"
#include "platform/controls/StatusBar.h"
#include "platform/serial/VaComm.h"
#include "support/FormFixture.h"
#include "support/Pty.h"

// Failure messages show texts, not code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class GpsFixture : public FormFixture {
protected:
    // Opens the GPS port on a fresh pseudo-terminal, the way the operator does:
    // the port's name typed into the combo.
    void OpenGpsPort() {
        gps = std::make_unique<Pty>();
        form->GpsSerPortCombo->setEditText(gps->SlavePath());
        form->GpsSerPortComboChange();
        ASSERT_TRUE(form->GpsSerComm->Active());
    }

    // Processes events until `done` holds (or 2 s pass).
    template <class F> bool WaitFor(F done) { return QTest::qWaitFor(done, 2000); }

    // Sends `bytes` from the receiver, then a closing sentence that is only
    // logged, and waits until that one is in the log: everything before it has
    // then been handled.
    void Receive(const std::string& bytes) {
        gps->Write(bytes + kSentinel + "\r\n");
        ASSERT_TRUE(WaitFor([&] { return LogTexts().contains(QString(kSentinel)); }))
            << "the window did not handle: " << bytes;
    }
    static constexpr const char* kSentinel = "$GPTXT,01,01,02,END*02";

    void LogGps(bool on = true) { form->DbgGpsLogCheckBox->setChecked(on); }
    QString Panel(int index) const { return form->StatusBar1->PanelText(index); }

    std::unique_ptr<Pty> gps;
};
