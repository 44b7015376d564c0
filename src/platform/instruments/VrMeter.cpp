/*
 * Panel needle meter drawn in one paint pass. A bezel frames the face, and a 100-degree arc with a
 * red top fifth carries ticks and labels at a rounded step. The caption sits above the pivot, and
 * the needle, its cover and a glare are drawn last. All sizes scale with the face, and values are
 * clamped only when they are turned into angles.
 */
#include "platform/instruments/VrMeter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/instruments/InstrumentLook.h"

namespace {
constexpr double kHalfSweep = 50.0 * M_PI / 180.0; // the scale spans 100 degrees

// Labelled scale steps of 1, 2, 2.5 or 5 times a power of ten, about six of them.
double NiceStep(double range) {
    if (range <= 0)
        return 1;
    const double raw = range / 6.0;
    // mag is the power of ten at or below a sixth of the range. A range of 100 gives raw 16.7, mag
    // 10 and step 20; a range of 15 gives step 2.5.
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

    const double corner = std::clamp(height() * 0.06, 3.0, 8.0);
    const QRectF face = DrawBezel(p, rect(), corner);
    const double fontPx = std::clamp(face.height() * 0.105, 7.0, 15.0);
    const double labelGap = fontPx * 0.95;
    const QPointF pivot(face.center().x(), face.bottom() - face.height() * 0.07);
    // The radius is the smaller of two fits: the scale ends at ±50 degrees, with their labels,
    // must clear the sides, and the top label must clear the top of the face. It never drops below
    // 8 px.
    const double radius =
        std::max(8.0, std::min((face.width() / 2 - 6) / std::sin(kHalfSweep) - labelGap - fontPx,
                               pivot.y() - face.top() - labelGap - fontPx * 0.6 - 3));
    const double span = max_ > min_ ? double(max_ - min_) : 1.0;
    auto angleOf = [&](double v) {
        const double f = std::clamp((v - min_) / span, 0.0, 1.0);
        // Angle 0 points straight up; at() takes sin for x and minus cos for y, so negative angles
        // lean left.
        return -kHalfSweep + 2.0 * kHalfSweep * f;
    };
    auto at = [&](double angle, double r) {
        return QPointF(pivot.x() + r * std::sin(angle), pivot.y() - r * std::cos(angle));
    };

    // Scale arc: lime, the top fifth red as the warning zone.
    const double redFrom = min_ + 0.8 * span;
    const double arcWidth = std::max(1.2, radius * 0.03);
    auto drawArc = [&](double from, double to, const QColor& c, double width, double r) {
        const QRectF box(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r);
        // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree: the minimum
        // end maps to 140 degrees, the maximum to 40, and the negative span draws clockwise.
        const double a0 = 90.0 - angleOf(from) * 180.0 / M_PI;
        const double a1 = 90.0 - angleOf(to) * 180.0 / M_PI;
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(box, qRound(a0 * 16), qRound((a1 - a0) * 16));
    };
    drawArc(min_, redFrom, Lime, arcWidth, radius);
    // The red band is 2.5 times as wide and sits 0.75 widths further in, so its outer edge lines
    // up with the lime arc's and the extra width grows inward.
    drawArc(redFrom, max_, Red, arcWidth * 2.5, radius - arcWidth * 0.75);

    const double step = NiceStep(span);
    const double leading = step / std::pow(10.0, std::floor(std::log10(step)));
    // A step that starts with 2 splits into four minor ticks, any other into five: step 20 gives
    // ticks every 5, step 2.5 gives them every 0.5.
    const int minorPerStep = (leading == 2.0) ? 4 : 5;
    const double minor = step / minorPerStep;
    p.setFont(InstrumentFont(fontPx));
    // This is the first minor multiple at or above the minimum. The small tolerances keep exact
    // end values from being lost to rounding, and the remainder test does the same as v builds up
    // error.
    const double first = std::ceil((min_ - 1e-9) / minor) * minor;
    for (double v = first; v <= max_ + 1e-9; v += minor) {
        const bool major = std::fabs(std::remainder(v, step)) < 1e-6;
        const double a = angleOf(v);
        const QColor c = v > redFrom + 1e-9 ? Red : Scale;
        p.setPen(QPen(c, major ? std::max(1.2, radius * 0.022) : std::max(0.8, radius * 0.011),
                      Qt::SolidLine, Qt::FlatCap));
        // Ticks start at the arc's outer edge and reach inward 13% of the radius for major ticks
        // and 7% for minor ones.
        p.drawLine(at(a, radius + arcWidth / 2),
                   at(a, radius - (major ? radius * 0.13 : radius * 0.07)));
        if (major) {
            const QPointF c0 = at(a, radius + labelGap);
            const QRectF box(c0.x() - fontPx * 2, c0.y() - fontPx * 0.6, fontPx * 4, fontPx * 1.2);
            p.drawText(box, Qt::AlignCenter, QString::number(std::lround(v)));
        }
    }

    // A long caption ("Drain Current") shrinks to fit between the scale ends.
    QFont capFont = InstrumentFont(std::clamp(radius * 0.16, 7.0, 17.0), true);
    // Room is 80% of the chord between the scale ends. Radius 100 gives about 123 px, so a 16 px
    // caption that measures 160 px drops to 12 px.
    const double capRoom = 2 * radius * std::sin(kHalfSweep) * 0.8;
    const double capWidth = QFontMetricsF(capFont).horizontalAdvance(caption_);
    if (capWidth > capRoom)
        capFont.setPixelSize(std::max(6, int(capFont.pixelSize() * capRoom / capWidth)));
    p.setFont(capFont);
    p.setPen(Lime);
    p.drawText(QRectF(face.left(), pivot.y() - radius * 0.56, face.width(), radius * 0.26),
               Qt::AlignCenter, caption_);

    // The needle rests against the stop when the value lies beyond the scale.
    const double a = angleOf(position_);
    const double needleWidth = std::max(1.4, radius * 0.022);
    p.setPen(QPen(QColor(0, 0, 0, 110), needleWidth, Qt::SolidLine, Qt::RoundCap));
    // A translucent copy 1.5 px down and to the right is drawn first as the needle's shadow.
    p.drawLine(at(a, radius * 0.2) + QPointF(1.5, 1.5), at(a, radius * 1.03) + QPointF(1.5, 1.5));
    p.setPen(QPen(Needle, needleWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(a, radius * 0.2), at(a, radius * 1.03));

    // The movement's cover hides the pivot, as on a real panel meter.
    p.save();
    // The pivot sits only 7% of the face height above its bottom, so the clip keeps the cover from
    // painting over the bezel below.
    p.setClipRect(face);
    const double cover = radius * 0.22;
    QRadialGradient dome(pivot, cover);
    dome.setColorAt(0, QColor(70, 75, 72));
    dome.setColorAt(1, QColor(22, 24, 23));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(dome);
    p.drawEllipse(pivot, cover, cover);
    p.restore();
    DrawGlare(p, face, corner);
}
