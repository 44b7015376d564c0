#pragma once
// The rig-panel colours every instrument paints with. They are fixed on
// purpose: a meter reads the same in every visual style, black and lime like
// the radio's own display.
#include <QColor>

namespace InstrumentLook {
inline const QColor Panel{0, 0, 0};
inline const QColor Face{14, 16, 14};
inline const QColor Bezel{70, 74, 72};
inline const QColor BezelDark{24, 26, 25};
inline const QColor Lime{0, 255, 0};
inline const QColor LimeDim{0, 48, 0};
inline const QColor Yellow{255, 230, 0};
inline const QColor Red{255, 32, 32};
inline const QColor Scale{200, 230, 200};
inline const QColor Needle{255, 70, 40};
} // namespace InstrumentLook
