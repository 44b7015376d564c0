#include "platform/controls/FittedText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// Below this a digit's strokes merge on a 96 dpi screen.
constexpr int kLegiblePixels = 8;

int PixelsOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

QFont WithPixels(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}
} // namespace

TTextExtent MeasureText(const QFont& font, const QString& text, const QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    TTextExtent extent;
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        const qreal advance = metrics.horizontalAdvance(line);
        const QRectF ink = metrics.boundingRect(line);
        extent.Overhang = std::max(extent.Overhang, -ink.left());
        extent.Overrun = std::max(extent.Overrun, ink.right() - advance);
        widest = std::max(widest, advance);
    }
    extent.Width = widest + extent.Overhang + extent.Overrun;
    return extent;
}

QFont FittedFont(const QFont& design, const QString& text, qreal room, const QPaintDevice* device,
                 int smallestPixels) {
    const qreal needed = MeasureText(design, text, device).Width;
    if (needed <= room)
        return design;
    const int designPixels = PixelsOf(design);
    const int smallest = std::min(designPixels, std::max(1, smallestPixels));
    auto fits = [&](int pixels) {
        return MeasureText(WithPixels(design, pixels), text, device).Width <= room;
    };
    // A design at the smallest size already (8 px or less) has nowhere to go.
    if (smallest >= designPixels)
        return design;
    // Widths grow almost in step with the size: start from the proportional
    // guess and correct it by a step or two.
    int pixels = std::clamp(int(std::floor(designPixels * std::max<qreal>(room, 0) / needed)),
                            smallest, designPixels - 1);
    while (pixels > smallest && !fits(pixels))
        --pixels;
    while (pixels + 1 < designPixels && fits(pixels + 1))
        ++pixels;
    return WithPixels(design, pixels);
}

int SmallestFittedPixels(const QFont& design) {
    return ShrunkPixels(design, 0.5);
}

int ShrunkPixels(const QFont& design, qreal fraction) {
    const int designPixels = PixelsOf(design);
    return std::min(designPixels,
                    std::max(kLegiblePixels, int(std::ceil(designPixels * fraction))));
}
