#include "platform/instruments/VrLevelBar.h"

#include <QPainter>
#include <QTimer>

#include "platform/instruments/InstrumentLook.h"

namespace {
// The peak marker falls PeakSpeed steps per 10 ms once its hold time is over,
// redrawn at 25 frames a second: smooth to the eye, and a meter that moves
// all day long does not keep the CPU busy with repaints.
constexpr int kPeakFallTickMs = 40;
constexpr int kPeakStepsPerTick = kPeakFallTickMs / 10;
} // namespace

TVrLevelBar::TVrLevelBar(QWidget* parent) : QWidget(parent), peakTimer_(new QTimer(this)) {
    peakTimer_->setSingleShot(true);
    connect(peakTimer_, &QTimer::timeout, this, [this] {
        // Hold is over: fall toward the bar, PeakSpeed steps each tick.
        peak_ = std::max(position_, peak_ - kPeakStepsPerTick * std::max(1, peakSpeed_));
        update();
        if (peak_ > position_)
            peakTimer_->start(kPeakFallTickMs);
    });
}

void TVrLevelBar::SetMinValue(int v) {
    min_ = v;
    if (max_ < min_)
        max_ = min_;
    SetPosition(position_);
    update();
}

void TVrLevelBar::SetMaxValue(int v) {
    max_ = v;
    if (min_ > max_)
        min_ = max_;
    SetPosition(position_);
    update();
}

void TVrLevelBar::SetPosition(int v) {
    v = std::clamp(v, min_, max_);
    const bool changed = v != position_;
    position_ = v;
    if (position_ >= peak_) {
        // A new peak: hold it for PeakDelay before it starts to fall.
        if (position_ > peak_ || !peakTimer_->isActive())
            peakTimer_->start(std::max(0, peakDelay_));
        peak_ = position_;
    } else if (!peakTimer_->isActive()) {
        peakTimer_->start(kPeakFallTickMs);
    }
    peak_ = std::clamp(peak_, min_, max_);
    if (changed)
        update();
}

void TVrLevelBar::SetPeakDelay(int ms) {
    peakDelay_ = std::max(0, ms);
}

void TVrLevelBar::SetPeakSpeed(int steps) {
    peakSpeed_ = std::max(1, steps);
}

void TVrLevelBar::SetPeakVisible(bool on) {
    peakVisible_ = on;
    update();
}

void TVrLevelBar::SetPercent1(int percent) {
    percent1_ = std::clamp(percent, 0, 100);
    update();
}

void TVrLevelBar::SetPercent2(int percent) {
    percent2_ = std::clamp(percent, 0, 100);
    update();
}

void TVrLevelBar::paintEvent(QPaintEvent*) {
    using namespace InstrumentLook;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Bezel, 1));
    p.setBrush(Panel);
    p.drawRoundedRect(outer, 2, 2);

    const QRectF inner = outer.adjusted(2.5, 2.5, -2.5, -2.5);
    const double span = max_ > min_ ? double(max_ - min_) : 1.0;
    // LED segments about 5 px apart; each stands for an equal slice of the scale.
    const int count = std::max(4, int(inner.width() / 5.0));
    const double pitch = inner.width() / count;
    const double gap = std::max(1.0, pitch * 0.25);
    const double litTo = (position_ - min_) / span;
    const double peakAt = (peak_ - min_) / span;
    const int peakSegment = std::clamp(int(std::ceil(peakAt * count)) - 1, -1, count - 1);
    const double zone1 = percent1_ / 100.0, zone2 = (percent1_ + percent2_) / 100.0;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double from = double(i) / count;
        const double centre = (i + 0.5) / count;
        const bool lit = from < litTo || (peakVisible_ && i == peakSegment && peak_ > min_);
        QColor c;
        if (centre < zone1)
            c = lit ? Lime : LimeDim;
        else if (centre < zone2)
            c = lit ? Yellow : YellowDim;
        else
            c = lit ? Red : RedDim;
        p.setBrush(c);
        p.drawRect(QRectF(inner.left() + i * pitch, inner.top(), pitch - gap, inner.height()));
    }
}
