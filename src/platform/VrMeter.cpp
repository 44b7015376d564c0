/*
 * Analogue needle meter: paintEvent draws the bezel and glass face, a 100-degree scale arc around
 * a pivot near the bottom edge, ticks and integer labels at steps chosen by NiceStep, the caption
 * and the needle. The setters store their value and repaint, and a min equal to or above max is
 * drawn as a span of 1. Angles are measured from straight up, clockwise positive, from -50 to +50
 * degrees.
 */
#include "platform/VrMeter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/InstrumentLook.h"

namespace {
constexpr double kHalfSweep = 50.0 * M_PI / 180.0; // the scale spans 100 degrees

// Labelled scale steps of 1, 2, 2.5 or 5 times a power of ten, about six of them.
double NiceStep(double range) {
    if (range <= 0)
        return 1;
    // Example: range 100 gives raw 16.7 and magnitude 10; 1×10 is too small and 2×10 = 20 fits, so
    // labels fall at 0, 20 … 100.
    const double raw = range / 6.0;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * mag >= raw)
            return m * mag;
    return 10 * mag;
}
} // namespace

TVrMeter::TVrMeter(QWidget* parent) : QWidget(parent) {}

void TVrMeter::SetMinValue(int v) {
    min_ = v;
    update();
}

void TVrMeter::SetMaxValue(int v) {
    max_ = v;
    update();
}

void TVrMeter::SetPosition(int v) {
    if (v == position_)
        return;
    position_ = v;
    update();
}

void TVrMeter::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TVrMeter::paintEvent(QPaintEvent*) {
    using namespace InstrumentLook;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Bezel, 1));
    p.setBrush(Panel);
    p.drawRoundedRect(frame, 5, 5);
    const QRectF face = frame.adjusted(3, 3, -3, -3);
    QLinearGradient glass(face.topLeft(), face.bottomLeft());
    glass.setColorAt(0, QColor(28, 32, 28));
    glass.setColorAt(1, Face);
    p.setPen(QPen(BezelDark, 1));
    p.setBrush(glass);
    p.drawRoundedRect(face, 4, 4);

    const double w = width(), h = height();
    const QPointF pivot(w / 2.0, h - std::max(6.0, h * 0.10));
    const double labelRoom = std::max(9.0, h * 0.13);
    // The radius is the smaller of what the half-width allows at the 50-degree ends and the height
    // above the pivot, each leaving room for labels, and never under 10 px.
    const double radius =
        std::max(10.0, std::min((w / 2.0 - 10.0) / std::sin(kHalfSweep) - labelRoom * 0.6,
                                pivot.y() - 6.0 - labelRoom));
    const double span = max_ > min_ ? double(max_ - min_) : 1.0;
    auto angleOf = [&](double v) {
        const double f = std::clamp((v - min_) / span, 0.0, 1.0);
        return -kHalfSweep + 2.0 * kHalfSweep * f;
    };
    auto at = [&](double angle, double r) {
        // Screen y grows downward, hence the minus on the cosine.
        return QPointF(pivot.x() + r * std::sin(angle), pivot.y() - r * std::cos(angle));
    };

    // Scale arc: lime, the top fifth red as the warning zone.
    const QRectF arcBox(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius);
    const double redFrom = min_ + 0.8 * span;
    auto drawArc = [&](double from, double to, const QColor& c, double width) {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
        // minimum at -50 degrees becomes 140 and the maximum 40; the span is negative and the arc
        // runs clockwise.
        const double a0 = 90.0 - angleOf(from) * 180.0 / M_PI;
        const double a1 = 90.0 - angleOf(to) * 180.0 / M_PI;
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcBox, int(a0 * 16), int((a1 - a0) * 16));
    };
    const double arcWidth = std::max(1.5, radius * 0.035);
    drawArc(min_, redFrom, Lime, arcWidth);
    drawArc(redFrom, max_, Red, arcWidth * 2.0);

    const double step = NiceStep(span);
    // Minor ticks per step follow the step's leading digit: 2 gives 4 (step 20, minor 5), while 1,
    // 2.5 and 5 give 5.
    const int minorPerStep =
        std::fmod(step / std::pow(10.0, std::floor(std::log10(step))), 2.0) == 0 ? 4 : 5;
    const double minor = step / minorPerStep;
    QFont font = p.font();
    font.setPixelSize(int(std::clamp(radius * 0.16, 7.0, 16.0)));
    p.setFont(font);
    // The 1e-9 and 1e-6 margins absorb rounding from repeated addition, so the first tick, the
    // tick at max and the major ticks are not lost.
    const double first = std::ceil(min_ / minor - 1e-9) * minor;
    for (double v = first; v <= max_ + 1e-9; v += minor) {
        const bool major = std::fabs(std::remainder(v, step)) < 1e-6;
        const double a = angleOf(v);
        const QColor c = v > redFrom + 1e-9 ? Red : Scale;
        p.setPen(QPen(c, major ? std::max(1.2, radius * 0.025) : 1.0));
        p.drawLine(at(a, radius), at(a, radius - (major ? radius * 0.12 : radius * 0.06)));
        if (major) {
            const QPointF c0 = at(a, radius + labelRoom * 0.55);
            const QRectF box(c0.x() - 20, c0.y() - labelRoom / 2, 40, labelRoom);
            p.drawText(box, Qt::AlignCenter, QString::number(std::lround(v)));
        }
    }

    QFont capFont = font;
    capFont.setBold(true);
    capFont.setPixelSize(int(std::clamp(radius * 0.17, 7.0, 18.0)));
    p.setFont(capFont);
    p.setPen(Lime);
    p.drawText(QRectF(0, pivot.y() - radius * 0.55, w, radius * 0.3), Qt::AlignCenter, caption_);

    // The needle rests against the stop when the value lies beyond the scale.
    const double a = angleOf(position_);
    p.setPen(QPen(Needle, std::max(1.5, radius * 0.025), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(a, radius * 0.08), at(a, radius * 1.02));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 64, 60));
    p.drawEllipse(pivot, radius * 0.07, radius * 0.07);
}
