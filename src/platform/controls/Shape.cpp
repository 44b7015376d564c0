/*
 * Paints a centred, black-outlined circle in the brush colour; setting the colour it already has
 * skips the repaint.
 */
#include "platform/controls/Shape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetBrushColor(const QColor& c) {
    if (c == brush_)
        return;
    brush_ = c;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side less one pixel keeps the outline inside. At 20×20 the circle spans
    // 0.5–19.5, and its 1-pixel pen reaches 0–20.
    const qreal side = qMin(width(), height()) - 1.0;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(brush_);
    p.drawEllipse(r);
}
