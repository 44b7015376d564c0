/*
 * Latching power button drawn as a metal key with a round lamp and a caption. A mouse release over
 * the widget or the space key goes through Click, which flips Active, repaints and then calls
 * OnClick, so the handler already sees the new state. pressed_ only shapes the look between press
 * and release.
 */
#include "platform/instruments/VrPowerButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/instruments/InstrumentLook.h"

TVrPowerButton::TVrPowerButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TVrPowerButton::SetActive(bool on) {
    // A change made from code never calls OnClick, and an unchanged value skips the repaint.
    if (on == active_)
        return;
    active_ = on;
    update();
}

void TVrPowerButton::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TVrPowerButton::SetPaletteLow(const QColor& c) {
    low_ = c;
    update();
}

void TVrPowerButton::SetPaletteHigh(const QColor& c) {
    high_ = c;
    update();
}

void TVrPowerButton::Click() {
    active_ = !active_;
    update();
    if (OnClick)
        OnClick();
}

void TVrPowerButton::mousePressEvent(QMouseEvent* e) {
    // Other buttons go to QWidget's default handling and leave pressed_ unset.
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    pressed_ = true;
    update();
}

void TVrPowerButton::mouseReleaseEvent(QMouseEvent* e) {
    // A release with no matching left press on this button is passed on, so the press must start
    // here.
    if (e->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    update();
    // Only a release over the button counts, as with any push button.
    if (rect().contains(e->position().toPoint()))
        Click();
}

void TVrPowerButton::keyPressEvent(QKeyEvent* e) {
    // Space acts on press rather than release, and auto-repeat is ignored, so holding the key
    // flips the state only once.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TVrPowerButton::paintEvent(QPaintEvent*) {
    using namespace InstrumentLook;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double corner = std::min(5.0, r.height() / 4);
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    // The gradient runs light to dark at rest and dark to light when pressed, which makes the key
    // look sunk.
    body.setColorAt(0, pressed_ ? QColor(26, 28, 27) : QColor(78, 83, 80));
    body.setColorAt(0.5, pressed_ ? QColor(34, 37, 35) : QColor(44, 47, 45));
    body.setColorAt(1, pressed_ ? QColor(52, 56, 54) : QColor(20, 22, 21));
    p.setPen(QPen(hasFocus() ? Lime.darker(170) : QColor(0, 0, 0), 1));
    p.setBrush(body);
    p.drawRoundedRect(r, corner, corner);
    if (!pressed_) {
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawLine(QPointF(r.left() + corner, r.top() + 1),
                   QPointF(r.right() - corner, r.top() + 1));
    }

    // The lamp: a sunk ring with the lit or dark lens in it.
    const double d = std::max(6.0, r.height() * 0.56);
    const QPointF centre(r.left() + r.height() * 0.2 + d / 2,
                         r.center().y() + (pressed_ ? 0.5 : 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    p.drawEllipse(centre, d / 2 + 1.5, d / 2 + 1.5);
    const QColor lens = active_ ? high_ : low_;
    // The bright spot sits up and to the left of centre like a reflection; an unlit lens stays
    // nearly flat with only a pale centre.
    QRadialGradient glow(centre - QPointF(d * 0.15, d * 0.15), d * 0.6);
    glow.setColorAt(0, active_ ? lens.lighter(170) : lens.lighter(300));
    glow.setColorAt(0.45, lens);
    glow.setColorAt(1, active_ ? lens.darker(160) : lens);
    p.setBrush(glow);
    p.drawEllipse(centre, d / 2, d / 2);
    if (active_) {
        // A halo, so a lit lamp reads as lit from across the shack.
        QRadialGradient halo(centre, d);
        QColor edge = lens;
        edge.setAlpha(0);
        QColor inner = lens;
        inner.setAlpha(90);
        halo.setColorAt(0.45, inner);
        halo.setColorAt(1, edge);
        p.setBrush(halo);
        // The halo reaches twice the lens radius and fades from alpha 90 to fully clear.
        p.drawEllipse(centre, d, d);
    }

    p.setPen(QColor(228, 234, 228));
    p.setFont(InstrumentFont(std::clamp(r.height() * 0.5, 9.0, 13.0), true));
    // The caption is centred in the space from 4 px right of the lens to 4 px short of the right
    // edge.
    const double textLeft = centre.x() + d / 2 + 4;
    p.drawText(QRectF(textLeft, r.top(), r.right() - textLeft - 4, r.height())
                   .translated(0, pressed_ ? 1 : 0),
               Qt::AlignCenter, caption_);
}
