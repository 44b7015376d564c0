/*
 * Implements the radio-port fixture. SetUp ticks radio logging before opening, so the open's
 * commands reach the log. It then drains the open's bytes from the pty and forgets both the log
 * and the recorded sleeps. PumpUntil alternates a step with a check until a deadline.
 */
#include "CatFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include "platform/controls/Memo.h"

void PumpUntil(const std::function<bool()>& done, const std::function<void()>& step,
               int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        step();
        // The step runs before each check, so even a zero timeout pumps once; on timeout it
        // returns silently and the caller reads done's last value.
        if (done() || waited.elapsed() > timeoutMs)
            return;
        QThread::msleep(1);
    }
}

void CatPortFixture::SetUp() {
    FormFixture::SetUp();
    form->DbgYaesuLogCheckBox->setChecked(true);
    OpenPort();
    ASSERT_TRUE(form->CatSerComm->Active());
    pty.Read(500, 20); // the three "PS1;" of the open
    // Emptying log and sleeps here means each test's Sent(), Received() and clock.sleeps reflect
    // only its own actions.
    ClearLog();
    clock.sleeps.clear();
}

void CatPortFixture::OpenPort(int baudIndex) {
    form->SerialComPortCombo->setEditText(pty.SlavePath());
    form->BaudRateCombo->setCurrentIndex(baudIndex);
    form->OpenCatPort();
}

QStringList CatPortFixture::TextsAfter(const QString& marker) const {
    QStringList texts;
    for (const QString& line : LogLines()) {
        const int at = line.indexOf(marker);
        if (at >= 0)
            texts << line.mid(at + marker.size());
    }
    return texts;
}
