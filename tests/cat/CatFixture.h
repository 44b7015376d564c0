#pragma once
// The main window with its radio port open on a pseudo-terminal whose far end
// the test plays, "Yaesu Serial" ticked so every command and reply is logged,
// and the power-on sequence of the open already done and forgotten.
#include <QCheckBox>
#include <QComboBox>
#include <QStringList>
#include <functional>
#include <string>

#include "platform/serial/VaComm.h"
#include "support/FormFixture.h"
#include "support/Pty.h"

class CatPortFixture : public FormFixture {
protected:
    void SetUp() override;

    // Opens the radio port on the pty the way the operator does.
    void OpenPort(int baudIndex = br9600);

    // Texts of the log lines carrying `marker` (kind, tag and " | ") since the
    // last ClearLog(): radio commands sent, replies received, system alerts.
    QStringList TextsAfter(const QString& marker) const;
    QStringList Sent() const { return TextsAfter(" -> RADIO | "); }
    QStringList Received() const { return TextsAfter(" <- RADIO | "); }
    QStringList Alerts() const { return TextsAfter(" ** SYS  | "); }

    // Sends `bytes` from the radio and runs the receive handler until `done`
    // holds (the pty hands bytes over asynchronously); false on timeout.
    template <class Done> bool Receive(const std::string& bytes, Done done);

    Pty pty;
};

void PumpUntil(const std::function<bool()>& done, const std::function<void()>& step, int timeoutMs);

template <class Done> bool CatPortFixture::Receive(const std::string& bytes, Done done) {
    pty.Write(bytes);
    bool ok = false;
    PumpUntil([&] { return ok = done(); }, [this] { form->CatSerCommRxChar(); }, 2000);
    return ok;
}
