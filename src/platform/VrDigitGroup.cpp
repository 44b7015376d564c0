/*
 * Numeric read-out widget. The setters store and clamp digits, decimals and the leading-zero flag,
 * then repaint. paintEvent draws DisplayText right-aligned in bold monospace lime on the panel
 * colour.
 */
#include "platform/VrDigitGroup.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "platform/InstrumentLook.h"

TVrDigitGroup::TVrDigitGroup(QWidget* parent) : QWidget(parent) {}

void TVrDigitGroup::SetDigits(int n) {
    digits_ = std::max(1, n);
    update();
}

void TVrDigitGroup::SetDecimals(int n) {
    decimals_ = std::max(0, n);
    update();
}

void TVrDigitGroup::SetLeadingZero(bool on) {
    leadingZero_ = on;
    update();
}

void TVrDigitGroup::SetValue(double v) {
    if (v == value_)
        return;
    value_ = v;
    update();
}

QString TVrDigitGroup::DisplayText() const {
    QString text = QString::number(std::fabs(value_), 'f', decimals_);
    // Integer digits are counted on the unsigned text, so with leading zeros, 3.5 at 3 digits and
    // 1 decimal becomes 003.5.
    const int intDigits = int(text.indexOf('.') < 0 ? text.size() : text.indexOf('.'));
    if (leadingZero_ && intDigits < digits_)
        text.prepend(QString(digits_ - intDigits, QLatin1Char('0')));
    // The sign is added only when a nonzero digit shows, so -0.004 at 2 decimals reads 0.00
    // without a minus.
    const bool negative = value_ < 0 && text.contains(QRegularExpression("[1-9]"));
    return negative ? QLatin1Char('-') + text : text;
}

void TVrDigitGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), InstrumentLook::Panel);
    QFont f = p.font();
    f.setFamily(QStringLiteral("DejaVu Sans Mono"));
    f.setBold(true);
    f.setPixelSize(std::max(6, int(height() * 0.7)));
    p.setFont(f);
    p.setPen(InstrumentLook::Lime);
    p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, DisplayText());
}
