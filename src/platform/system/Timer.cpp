#include "platform/system/Timer.h"

#include <QTimer>

#include "platform/controls/ErrorBox.h"

TTimer::TTimer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    // The poll cycle and the clock read-outs count on ticks close to the period;
    // a coarse timer may drift by 5 %, so every period is kept precisely.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Guarded(OnTimer);
    });
    Restart();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    Restart();
}

void TTimer::Restart() {
    timer_->stop();
    // An interval of 0 stops the timer, as with the toolkit's timer; it never
    // means "tick on every idle pass".
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
}
