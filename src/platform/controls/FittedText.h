#pragma once
// Text in a fixed-size field: the field keeps its design font where the text
// fits it, and a smaller size of the same face where it does not. Fonts other
// than the design's (the design faces are rarely on a Linux desktop) are wider,
// and a value must never lose a digit to the field's edge.
#include <QFont>
#include <QString>

class QPaintDevice;

// What a text needs across, in pixels, drawn in `font` on `device`: the widest
// line's advance, plus the ink that stands out beyond it on either side (the
// slant of an italic's last glyph, say).
struct TTextExtent {
    qreal Width = 0;    // advance plus both overhangs
    qreal Overhang = 0; // ink left of the start, at most
    qreal Overrun = 0;  // ink right of the advance, at most
};
TTextExtent MeasureText(const QFont& font, const QString& text, const QPaintDevice* device);

// `design` when `text` fits `room` pixels; else the largest whole pixel size
// down to `smallestPixels` at which it fits; else that smallest size.
QFont FittedFont(const QFont& design, const QString& text, qreal room, const QPaintDevice* device,
                 int smallestPixels);

// The smallest size a field shrinks its text to: half its design size, and
// never below what stays legible.
int SmallestFittedPixels(const QFont& design);
// `fraction` of the design size, rounded up, never below what stays legible
// nor above the design size.
int ShrunkPixels(const QFont& design, qreal fraction);
