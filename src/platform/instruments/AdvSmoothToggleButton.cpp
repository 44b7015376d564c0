/*
 * Rounded push button that never latches: each click is passed to the OnClick callback, and while
 * it is held the face darkens and the caption moves down.
 */
#include "platform/instruments/AdvSmoothToggleButton.h"

#include <QPainter>

TAdvSmoothToggleButton::TAdvSmoothToggleButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    // clicked fires on a release over the button or on keyboard activation; an empty OnClick is
    // skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

void TAdvSmoothToggleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool down = isDown();
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, down ? QColor(40, 44, 48) : QColor(92, 98, 106));
    body.setColorAt(1, down ? QColor(70, 76, 82) : QColor(40, 44, 48));
    p.setPen(QPen(hasFocus() ? QColor(0, 200, 0) : QColor(20, 22, 24), 1));
    p.setBrush(body);
    // Corner radius is a third of the height.
    p.drawRoundedRect(r, r.height() / 3, r.height() / 3);
    p.setPen(QColor(240, 244, 240));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(r.translated(0, down ? 1 : 0), Qt::AlignCenter, text());
}
