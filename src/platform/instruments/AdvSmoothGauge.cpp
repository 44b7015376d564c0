/*
 * Draws a round analogue gauge: a 270-degree dial from the minimum at bottom left to the maximum
 * at bottom right, with coloured section arcs, labelled divisions with minor ticks, a caption, a
 * numeric read-out and a needle. Setters store their value and schedule a repaint. SetValue clamps
 * to the range unless unlimited_ is set, and changing a limit or that flag runs it again on the
 * current value. Every size in paintEvent comes from DialRadius, so the drawing scales with the
 * widget.
 */
#include "platform/instruments/AdvSmoothGauge.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "platform/instruments/InstrumentLook.h"

// Formats a value with a picture: text before the first 0, # or . and after the last is kept as it
// stands; a 0 forces a digit and a # allows one. With "0.0#", 3.14159 gives "3.14", and 2.5 first
// gives "2.50" and is trimmed to "2.5".
QString FormatFloat(const QString& format, double value) {
    // An empty format gives up to 15 significant digits.
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    const int firstPlaceholder = int(format.indexOf(QRegularExpression("[0#.]")));
    // A format with no placeholder is returned unchanged, without the value.
    if (firstPlaceholder < 0)
        return format;
    int lastPlaceholder = firstPlaceholder;
    // Other characters between the first and last placeholder are only counted past, so they do
    // not appear in the result.
    for (int i = firstPlaceholder; i < format.size(); ++i)
        if (QStringLiteral("0#.").contains(format[i]))
            lastPlaceholder = i;
    const QString prefix = format.left(firstPlaceholder);
    const QString suffix = format.mid(lastPlaceholder + 1);
    const QString pattern = format.mid(firstPlaceholder, lastPlaceholder - firstPlaceholder + 1);

    const int dot = int(pattern.indexOf('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minInt = int(intPart.count('0'));
    const int minFrac = int(fracPart.count('0'));
    const int maxFrac = minFrac + int(fracPart.count('#'));

    // Rounds the magnitude to maxFrac decimals; the sign is added at the end.
    QString digits = QString::number(std::fabs(value), 'f', maxFrac);
    QString whole = digits, frac;
    if (const int point = int(digits.indexOf('.')); point >= 0) {
        whole = digits.left(point);
        frac = digits.mid(point + 1);
    }
    while (frac.size() > minFrac && frac.endsWith('0'))
        frac.chop(1);
    // With no 0 before the point, a zero whole part is dropped: "#.00" with 0.5 gives ".50".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    if (whole.size() < minInt)
        whole.prepend(QString(minInt - whole.size(), QLatin1Char('0')));
    QString text = frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
    // Both parts can end up empty: "#" with 0.2 rounds to "0", whose whole part is then dropped.
    if (text.isEmpty())
        text = QStringLiteral("0");
    // A minus is shown only when a non-zero digit is, so -0.001 with "0.0" reads "0.0". The sign
    // goes after the prefix.
    const bool negative = value < 0 && text.contains(QRegularExpression("[1-9]"));
    return prefix + (negative ? QStringLiteral("-") : QString()) + text + suffix;
}

TAdvSmoothGauge::TAdvSmoothGauge(QWidget* parent) : QWidget(parent) {}

// Re-running SetValue clamps the value into the new range. The repaint follows even when the value
// stays the same, because the scale has changed.
void TAdvSmoothGauge::SetMinimumValue(double v) {
    min_ = v;
    SetValue(value_);
    update();
}

void TAdvSmoothGauge::SetMaximumValue(double v) {
    max_ = v;
    SetValue(value_);
    update();
}

// Clamps between the smaller and the larger limit, so reversed limits still work. An equal value
// skips the repaint.
void TAdvSmoothGauge::SetValue(double v) {
    if (!unlimited_)
        v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (v == value_)
        return;
    value_ = v;
    update();
}

// Turning the flag off brings an out-of-range value back into range.
void TAdvSmoothGauge::SetUnlimitedValue(bool on) {
    unlimited_ = on;
    SetValue(value_);
}

void TAdvSmoothGauge::SetUnlimitedDisplayValue(bool on) {
    unlimitedDisplay_ = on;
    update();
}

void TAdvSmoothGauge::SetDialText(const QString& text) {
    dialText_ = text;
    update();
}

void TAdvSmoothGauge::SetValueFormat(const QString& format) {
    format_ = format;
    update();
}

// value_ lies outside the range only when unlimited_ is set; the read-out clamps it unless
// unlimitedDisplay_ is set.
QString TAdvSmoothGauge::ValueText() const {
    const double shown =
        unlimitedDisplay_ ? value_ : std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
    return FormatFloat(format_, shown);
}

void TAdvSmoothGauge::SetDivisions(int n) {
    // At least one division keeps the tick divisor in paintEvent non-zero.
    divisions_ = std::max(1, n);
    update();
}

void TAdvSmoothGauge::SetSections(std::vector<TGaugeSection> sections) {
    sections_ = std::move(sections);
    update();
}

namespace {
// Half the shorter side, less one pixel, keeps the 1-pixel rim inside the widget.
double DialRadius(const QWidget* gauge) {
    return std::min(gauge->width(), gauge->height()) / 2.0 - 1.0;
}
} // namespace

// In a 202×202 widget R is 100, and this gives the rectangle (65, 143, 72, 24).
QRectF TAdvSmoothGauge::ValueWindow() const {
    const double R = DialRadius(this);
    return QRectF(width() / 2.0 - R * 0.36, height() / 2.0 + R * 0.42, R * 0.72, R * 0.24);
}

QFont TAdvSmoothGauge::ValueFont() const {
    QFont digits = InstrumentLook::InstrumentFont(DialRadius(this) * 0.16, true);
    digits.setFamily(QStringLiteral("DejaVu Sans Mono"));
    return digits;
}

void TAdvSmoothGauge::paintEvent(QPaintEvent*) {
    using namespace InstrumentLook;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double R = DialRadius(this);
    // Nothing is drawn when the shorter side is under 18 pixels.
    if (R < 8)
        return;

    // Metal rim and the black dial inside it.
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Metal(QPointF(c.x(), c.y() - R), QPointF(c.x(), c.y() + R)));
    p.drawEllipse(c, R, R);
    const double dialR = R * 0.92;
    QRadialGradient dial(c, dialR);
    dial.setColorAt(0, QColor(28, 32, 30));
    dial.setColorAt(1, QColor(4, 5, 4));
    p.setBrush(dial);
    p.drawEllipse(c, dialR, dialR);

    // 270 degrees of dial, from bottom left round to bottom right.
    const double lo = std::min(min_, max_), hi = std::max(min_, max_);
    // With equal limits, a span of 1 avoids dividing by zero.
    const double span = hi > lo ? hi - lo : 1.0;
    // Qt angles run anticlockwise from three o'clock: lo maps to 225, hi to -45, and the middle to
    // 90 (the top). Over 0..100, the value 25 maps to 157.5.
    auto degreesOf = [&](double v) {
        return 225.0 - 270.0 * std::clamp((v - lo) / span, 0.0, 1.0);
    };
    auto at = [&](double degrees, double radius) {
        const double a = degrees * M_PI / 180.0;
        // Screen y grows downward, hence the minus.
        return QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a));
    };

    const double bandR = R * 0.83, band = R * 0.075;
    const QRectF bandBox(c.x() - bandR, c.y() - bandR, 2 * bandR, 2 * bandR);
    for (const TGaugeSection& section : sections_) {
        const double a0 = degreesOf(section.StartValue), a1 = degreesOf(section.EndValue);
        p.setPen(QPen(section.Color, band, Qt::SolidLine, Qt::FlatCap));
        // drawArc takes sixteenths of a degree; a section whose end is above its start gives a
        // negative span, which draws clockwise.
        p.drawArc(bandBox, qRound(a0 * 16), qRound((a1 - a0) * 16));
    }

    // Divisions with labels, and four minor ticks between two of them.
    p.setFont(InstrumentFont(R * 0.12));
    const int minorPerDivision = 5;
    // The upper bound is inclusive: 4 divisions give 21 ticks, 5 of them labelled.
    for (int i = 0; i <= divisions_ * minorPerDivision; ++i) {
        const bool major = i % minorPerDivision == 0;
        const double v = lo + span * i / (divisions_ * minorPerDivision);
        const double a = degreesOf(v);
        p.setPen(QPen(Scale, major ? std::max(1.2, R * 0.022) : std::max(0.7, R * 0.01),
                      Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at(a, R * 0.79), at(a, major ? R * 0.68 : R * 0.73));
        if (major) {
            const QPointF t = at(a, R * 0.55);
            p.drawText(QRectF(t.x() - R * 0.25, t.y() - R * 0.08, R * 0.5, R * 0.16),
                       Qt::AlignCenter, FormatFloat(QStringLiteral("0.##"), v));
        }
    }

    p.setFont(InstrumentFont(R * 0.15, true));
    p.setPen(Lime);
    p.drawText(QRectF(c.x() - R * 0.5, c.y() - R * 0.38, R, R * 0.2), Qt::AlignCenter, dialText_);

    // The value read-out: a small recessed window at the foot of the dial.
    const QRectF window = ValueWindow();
    p.setPen(QPen(QColor(70, 74, 72), 1));
    p.setBrush(QColor(0, 0, 0));
    p.drawRoundedRect(window, R * 0.04, R * 0.04);
    p.setFont(ValueFont());
    p.setPen(Lime);
    p.drawText(window, Qt::AlignCenter, ValueText());

    // Needle: tapered, with a short tail behind the hub; it never leaves the dial.
    const double a = degreesOf(value_) * M_PI / 180.0;
    const QPointF dir(std::cos(a), -std::sin(a));
    // Perpendicular to the needle; it sets the width of the needle's base.
    const QPointF n(-dir.y(), dir.x());
    const double base = std::max(1.5, R * 0.035);
    // A triangle with two base corners 0.16 R behind the hub and its tip at 0.80 R.
    const QPolygonF needle({c - dir * (R * 0.16) + n * base * 0.6, c + dir * (R * 0.80),
                            c - dir * (R * 0.16) - n * base * 0.6});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 100));
    // The shadow is the same shape shifted down and right, drawn first so that the needle covers
    // it.
    p.drawPolygon(needle.translated(R * 0.015, R * 0.02));
    p.setBrush(Needle);
    p.drawPolygon(needle);
    QRadialGradient hub(c - QPointF(R * 0.02, R * 0.02), R * 0.09);
    hub.setColorAt(0, QColor(120, 126, 122));
    hub.setColorAt(1, QColor(30, 32, 31));
    p.setBrush(hub);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawEllipse(c, R * 0.08, R * 0.08);

    // Glass reflection over the upper half.
    QLinearGradient glare(c.x(), c.y() - dialR, c.x(), c.y());
    glare.setColorAt(0, QColor(255, 255, 255, 30));
    glare.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glare);
    p.drawEllipse(QRectF(c.x() - dialR * 0.85, c.y() - dialR * 0.97, dialR * 1.7, dialR * 1.05));
}
