/*
 * Toggle button with a lamp. A left click released inside the widget, or a Space press, flips the
 * active state through Click, which repaints and then calls OnClick, so the handler reads the new
 * state. The pressed flag only changes the body shading while the mouse is held.
 */
#include "platform/VrPowerButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/InstrumentLook.h"

TVrPowerButton::TVrPowerButton(QWidget* parent) : QWidget(parent) {
    // Strong focus lets the button take Space from the keyboard and shows the lime focus border.
    setFocusPolicy(Qt::StrongFocus);
}

void TVrPowerButton::SetActive(bool on) {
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
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    pressed_ = true;
    update();
}

void TVrPowerButton::mouseReleaseEvent(QMouseEvent* e) {
    // A release not preceded by a left press on the button is passed on.
    if (e->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    update();
    // Only a release over the button counts, as with any push button.
    if (rect().contains(e->position().toPoint()))
        Click();
}

void TVrPowerButton::keyPressEvent(QKeyEvent* e) {
    // Auto-repeat is ignored, so holding Space toggles only once.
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
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, pressed_ ? QColor(30, 32, 31) : QColor(64, 68, 66));
    body.setColorAt(1, pressed_ ? QColor(50, 54, 52) : QColor(22, 24, 23));
    p.setPen(QPen(hasFocus() ? Lime.darker(150) : Bezel, 1));
    p.setBrush(body);
    p.drawRoundedRect(r, 4, 4);

    const double d = std::max(6.0, height() * 0.5);
    // The lamp is a circle half the height across, at least 6 px, and the caption is centred in
    // the space to its right.
    const QRectF lamp(r.left() + height() * 0.3, r.center().y() - d / 2, d, d);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(active_ ? high_ : low_);
    p.drawEllipse(lamp);

    p.setPen(QColor(225, 230, 225));
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(lamp.right() + 6, r.top(), r.right() - lamp.right() - 10, r.height()),
               Qt::AlignCenter, caption_);
}
