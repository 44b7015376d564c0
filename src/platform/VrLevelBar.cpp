/*
 * Level bar with a falling peak marker. SetPosition clamps the value, lifts the peak with it and
 * arms one single-shot timer. That timer first holds the peak for PeakDelay, then restarts itself
 * every 10 ms to lower the peak toward the bar until they meet. The min and max setters keep min
 * no greater than max and re-clamp position and peak.
 */
#include "platform/VrLevelBar.h"

#include <QPainter>
#include <QTimer>

#include "platform/InstrumentLook.h"

namespace {
// How often the peak marker steps back once its hold time is over.
constexpr int kPeakFallTickMs = 10;
} // namespace

TVrLevelBar::TVrLevelBar(QWidget* parent) : QWidget(parent), peakTimer_(new QTimer(this)) {
    peakTimer_->setSingleShot(true);
    connect(peakTimer_, &QTimer::timeout, this, [this] {
        // Hold is over: fall toward the bar, PeakSpeed steps each tick.
        peak_ = std::max(position_, peak_ - std::max(1, peakSpeed_));
        update();
        // The fall goes on only while the peak is above the bar; e.g. peak 80, position 50, speed
        // 1 meets the bar after 30 ticks, about 300 ms.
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
    // A value equal to a peak whose timer still runs leaves that timer alone, and a drop below an
    // idle peak starts the fall at once.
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

void TVrLevelBar::paintEvent(QPaintEvent*) {
    using namespace InstrumentLook;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Panel);
    const double span = max_ > min_ ? double(max_ - min_) : 1.0;
    const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
    auto xOf = [&](int v) { return inner.left() + inner.width() * (v - min_) / span; };
    QLinearGradient zones(inner.topLeft(), inner.topRight());
    zones.setColorAt(0, Lime);
    zones.setColorAt(0.55, Lime);
    zones.setColorAt(0.75, Yellow);
    zones.setColorAt(1, Red);
    p.fillRect(QRectF(inner.left(), inner.top(), xOf(position_) - inner.left(), inner.height()),
               zones);
    // The 2 px marker sits just left of its value and is filled from the same gradient, so it
    // takes the zone colour at that point; it is hidden at the minimum.
    if (peak_ > min_) {
        const double x = xOf(peak_);
        p.fillRect(QRectF(x - 2, inner.top(), 2, inner.height()), zones);
    }
}
