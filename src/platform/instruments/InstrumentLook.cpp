/*
 * Shared painting helpers for every instrument: a fixed lettering face, a three-stop metal
 * gradient, and a rim-and-glass frame. DrawBezel returns the glass rectangle, callers draw into
 * it, and DrawGlare is laid over it last with the same corner radius.
 */
#include "platform/instruments/InstrumentLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace InstrumentLook {

QFont InstrumentFont(double pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel size is rounded and kept at 6 or more, so very small widgets still get readable text.
    font.setPixelSize(std::max(6, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

QLinearGradient Metal(QPointF top, QPointF bottom) {
    QLinearGradient metal(top, bottom);
    metal.setColorAt(0, Bezel.lighter(130));
    metal.setColorAt(0.5, Bezel);
    metal.setColorAt(1, BezelDark);
    return metal;
}

QRectF DrawBezel(QPainter& p, const QRectF& outer, double radius) {
    p.save();
    // The half-pixel inset puts the 1 px outline on pixel centres inside the widget.
    const QRectF rim = outer.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Metal(rim.topLeft(), rim.bottomLeft()));
    p.drawRoundedRect(rim, radius, radius);
    // Rim width is 3.5% of the shorter side, kept to 2..4 px; a 100x60 frame gets 2.1 px.
    const double inset = std::clamp(std::min(outer.width(), outer.height()) * 0.035, 2.0, 4.0);
    const QRectF face = rim.adjusted(inset, inset, -inset, -inset);
    QLinearGradient glass(face.topLeft(), face.bottomLeft());
    glass.setColorAt(0, FaceTop);
    glass.setColorAt(1, FaceBottom);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(glass);
    // Inner corners shrink with the inset so the glass follows the rim's curve, but never below 1
    // px.
    const double inner = std::max(1.0, radius - inset / 2);
    p.drawRoundedRect(face, inner, inner);
    p.restore();
    return face;
}

void DrawGlare(QPainter& p, const QRectF& face, double radius) {
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(face, radius, radius);
    // Clipping to the rounded face keeps the glare from spilling over the rim's corners.
    p.setClipPath(clip);
    QLinearGradient glare(face.topLeft(), QPointF(face.left(), face.top() + face.height() * 0.5));
    glare.setColorAt(0, QColor(255, 255, 255, 26));
    glare.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glare);
    p.drawRect(QRectF(face.left(), face.top(), face.width(), face.height() * 0.5));
    p.restore();
}

} // namespace InstrumentLook
