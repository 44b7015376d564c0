/*
 * Draws a round gauge over 270 degrees with coloured sections, ticks, a caption, the value as text
 * and a needle, and formats numbers with a small picture pattern. Each setter stores its state and
 * asks for a repaint. Changes to the minimum, the maximum or the unlimited flag run SetValue
 * again, so the stored value is clamped to the current range. paintEvent reads all of this state,
 * and ValueText formats the value through FormatFloat.
 */
#include "platform/AdvSmoothGauge.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "platform/InstrumentLook.h"

// The pattern runs from the first to the last of "0", "#" and "."; text before it is a literal
// prefix and text after it a suffix. "0" forces a digit and "#" allows an extra fraction digit.
// For "V: 0.0#": 3.14159 gives "V: 3.14", and 2 gives "2.00", trimmed to "V: 2.0".
QString FormatFloat(const QString& format, double value) {
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    const int firstPlaceholder = int(format.indexOf(QRegularExpression("[0#.]")));
    // A format with no placeholder is returned as it is, without the value.
    if (firstPlaceholder < 0)
        return format;
    int lastPlaceholder = firstPlaceholder;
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

    // Rounds the absolute value to maxFrac places; the sign is added back at the end.
    QString digits = QString::number(std::fabs(value), 'f', maxFrac);
    QString whole = digits, frac;
    if (const int point = int(digits.indexOf('.')); point >= 0) {
        whole = digits.left(point);
        frac = digits.mid(point + 1);
    }
    while (frac.size() > minFrac && frac.endsWith('0'))
        frac.chop(1);
    // With no "0" before the point, a lone leading zero is dropped: "#.00" with 0.5 gives ".50".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    if (whole.size() < minInt)
        whole.prepend(QString(minInt - whole.size(), QLatin1Char('0')));
    QString text = frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
    // When every digit was dropped (for example "#" with 0), the text is "0".
    if (text.isEmpty())
        text = QStringLiteral("0");
    // "-" only when a non-zero digit is shown, so -0.001 with "0.00" prints "0.00".
    const bool negative = value < 0 && text.contains(QRegularExpression("[1-9]"));
    return prefix + (negative ? QStringLiteral("-") : QString()) + text + suffix;
}

TAdvSmoothGauge::TAdvSmoothGauge(QWidget* parent) : QWidget(parent) {}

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

void TAdvSmoothGauge::SetValue(double v) {
    // The bounds are ordered with min and max, so a reversed range still clamps. In unlimited mode
    // the value is stored as given.
    if (!unlimited_)
        v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    // The same value causes no repaint.
    if (v == value_)
        return;
    value_ = v;
    update();
}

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

QString TAdvSmoothGauge::ValueText() const {
    // The display clamps unless unlimitedDisplay_ is set, whatever unlimited_ allowed to be
    // stored.
    const double shown =
        unlimitedDisplay_ ? value_ : std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
    return FormatFloat(format_, shown);
}

void TAdvSmoothGauge::SetDivisions(int n) {
    // At least one division, since paintEvent divides by divisions_ when placing ticks.
    divisions_ = std::max(1, n);
    update();
}

void TAdvSmoothGauge::SetSections(std::vector<TGaugeSection> sections) {
    sections_ = std::move(sections);
    update();
}

void TAdvSmoothGauge::paintEvent(QPaintEvent*) {
    using namespace InstrumentLook;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // 2 pixels less than the smaller side, which leaves room for the bezel's 2-pixel pen.
    const double side = std::min(width(), height()) - 2.0;
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = side / 2.0;
    p.setPen(QPen(Bezel, 2));
    p.setBrush(Panel);
    p.drawEllipse(c, r, r);
    // 270 degrees of dial, from bottom left to bottom right.
    const double span = max_ != min_ ? max_ - min_ : 1.0;
    auto angleOf = [&](double v) {
        const double f = std::clamp((v - min_) / span, 0.0, 1.0);
        return (225.0 - 270.0 * f) * M_PI / 180.0;
    };
    auto at = [&](double a, double radius) {
        // y is subtracted because screen y grows downward.
        return QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a));
    };
    const QRectF ring(c.x() - r * 0.86, c.y() - r * 0.86, r * 1.72, r * 1.72);
    for (const TGaugeSection& s : sections_) {
        const double a0 = angleOf(s.StartValue) * 180 / M_PI;
        const double a1 = angleOf(s.EndValue) * 180 / M_PI;
        p.setPen(QPen(s.Color, r * 0.08, Qt::SolidLine, Qt::FlatCap));
        // drawArc takes sixteenths of a degree. For a section from 0 to 50 on a 0 to 100 dial, a0
        // is 225 and a1 is 90, so the sweep is -135 degrees (-2160), clockwise.
        p.drawArc(ring, int(a0 * 16), int((a1 - a0) * 16));
    }
    p.setPen(QPen(Scale, 1.2));
    // divisions_ + 1 ticks, both ends included.
    for (int i = 0; i <= divisions_; ++i) {
        const double a = angleOf(min_ + span * i / divisions_);
        p.drawLine(at(a, r * 0.78), at(a, r * 0.92));
    }
    p.setPen(Lime);
    QFont f = p.font();
    f.setPixelSize(std::max(6, int(r * 0.2)));
    p.setFont(f);
    p.drawText(QRectF(c.x() - r, c.y() - r * 0.5, 2 * r, r * 0.3), Qt::AlignCenter, dialText_);
    p.drawText(QRectF(c.x() - r, c.y() + r * 0.35, 2 * r, r * 0.3), Qt::AlignCenter, ValueText());
    // angleOf clamps, so the needle stops at the dial's end even when the text shows an unlimited
    // value.
    const double a = angleOf(value_);
    p.setPen(QPen(Needle, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, at(a, r * 0.8));
    p.setBrush(Bezel);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, r * 0.06, r * 0.06);
}
