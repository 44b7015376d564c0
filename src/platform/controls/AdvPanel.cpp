/*
 * Frame that paints its own double-bezelled rounded panel and gives child labels a lime-on-panel
 * palette.
 */
#include "platform/controls/AdvPanel.h"

#include <QPainter>

#include "platform/instruments/InstrumentLook.h"

TAdvPanel::TAdvPanel(QWidget* parent) : QFrame(parent) {
    // Labels placed on the panel inherit lime on black unless they set their own.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, InstrumentLook::Panel);
    pal.setColor(QPalette::WindowText, InstrumentLook::Lime);
    setPalette(pal);
    // Auto-fill stays off because paintEvent fills the rounded shape itself, so the corners
    // outside it stay unpainted.
    setAutoFillBackground(false);
}

void TAdvPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(InstrumentLook::Bezel, 1));
    p.setBrush(InstrumentLook::Panel);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QPen(InstrumentLook::BezelDark, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 3, 3);
}
