#pragma once
// The rig-panel colours and bezel every instrument paints with. They are fixed
// on purpose: a meter reads the same in every visual style, black and lime
// like the radio's own display.
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QRectF>

class QPainter;

namespace InstrumentLook {
inline const QColor Panel{0, 0, 0};
inline const QColor FaceTop{30, 34, 31};
inline const QColor FaceBottom{8, 10, 9};
inline const QColor Bezel{92, 98, 95};
inline const QColor BezelDark{18, 20, 19};
inline const QColor Lime{0, 255, 0};
inline const QColor LimeDim{0, 40, 8};
inline const QColor Yellow{255, 222, 0};
inline const QColor YellowDim{44, 38, 0};
inline const QColor Red{255, 40, 30};
inline const QColor RedDim{48, 8, 6};
inline const QColor Scale{214, 236, 214};
inline const QColor Needle{255, 122, 26};

// The lettering of scales and captions: the same face in every visual style.
QFont InstrumentFont(double pixelSize, bool bold = false);
// Brushed metal from `top` (lit) to `bottom` (in shadow), for rims and bezels.
QLinearGradient Metal(QPointF top, QPointF bottom);
// A framed instrument window: metal rim, dark glass face. Returns the face.
QRectF DrawBezel(QPainter& p, const QRectF& outer, double radius);
// A faint reflection over the upper part of a face.
void DrawGlare(QPainter& p, const QRectF& face, double radius);
} // namespace InstrumentLook
