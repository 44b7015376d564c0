/*
 * Measures where text inked a captured widget image. DevicePixels maps a widget-coordinate area
 * onto the image's own pixels, FindInk scans that region column by column for pixels passing a
 * test, FreeInk draws the same text unclipped on a fresh canvas as a reference, and ShowsWhole
 * compares the two after taking the field's background from the rim of its area.
 */
#include "support/TextInk.h"

#include <QFontInfo>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace {
QRect DevicePixels(const QImage& image, const QRect& area) {
    const qreal ratio = image.devicePixelRatio();
    // The origin rounds down and the size up, then the result is clipped to the image: area
    // (10,5,20,8) at ratio 1.5 gives (15,7,30,12).
    const QRect scaled(int(std::floor(area.left() * ratio)), int(std::floor(area.top() * ratio)),
                       int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio)));
    return scaled & image.rect();
}

// The colour most pixels on the rim of `pixels` have: the field's background,
// whatever the style draws in its corners.
QColor RimColour(const QImage& image, const QRect& pixels) {
    QHash<QRgb, int> count;
    // Corner pixels are visited by both loops and so counted twice; an empty rectangle counts
    // nothing and yields transparent black.
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
        ++count[image.pixel(x, pixels.top())];
        ++count[image.pixel(x, pixels.bottom())];
    }
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        ++count[image.pixel(pixels.left(), y)];
        ++count[image.pixel(pixels.right(), y)];
    }
    QRgb most = 0;
    int best = -1;
    // Only a strictly larger count replaces the leader, so a tie goes to whichever colour the hash
    // iterates first.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return QColor::fromRgba(most);
}

int Difference(const QColor& a, const QColor& b) {
    // Alpha is ignored and the result runs from 0 to 765: white against grey 128 gives 3 × 127 =
    // 381.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}
} // namespace

TInk FindInk(const QImage& image, const QRect& area, const std::function<bool(QColor)>& isInk) {
    const QRect pixels = DevicePixels(image, area);
    TInk ink;
    int top = -1, bottom = -1, left = -1, right = -1;
    bool previousInked = false;
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
        bool inked = false;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            if (!isInk(image.pixelColor(x, y)))
                continue;
            inked = true;
            top = top < 0 ? y : std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (inked) {
            if (left < 0)
                left = x;
            right = x;
            if (!previousInked)
                ++ink.Runs;
        }
        previousInked = inked;
    }
    // left stays -1 when no column was inked, leaving Box as the null default rectangle.
    if (left >= 0)
        ink.Box = QRect(QPoint(left, top), QPoint(right, bottom));
    return ink;
}

TInk FindInk(const QImage& image, const QRect& area, const QColor& background, int threshold) {
    return FindInk(image, area, [&](QColor c) { return Difference(c, background) > threshold; });
}

TInk FreeInk(const QImage& like, const QFont& font, const QColor& colour, const QColor& background,
             const QString& text) {
    const int pixels = QFontInfo(font).pixelSize();
    // A 20-pixel margin surrounds a text box two pixel-sizes wide per character and four
    // pixel-sizes high: pixel size 12 and five characters give a 160 × 88 canvas.
    const QSize room(40 + 2 * pixels * int(text.size()), 4 * pixels + 40);
    // Allocated in device pixels but painted in widget units, so the DevicePixels scaling inside
    // FindInk matches the one applied to the shot.
    QImage canvas(room * like.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(like.devicePixelRatio());
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(QPoint(20, 20), room - QSize(40, 40)), Qt::AlignLeft | Qt::AlignTop,
                     text);
    painter.end();
    return FindInk(canvas, QRect(QPoint(0, 0), room), background);
}

::testing::AssertionResult ShowsWhole(const QImage& shot, const QRect& area, const QFont& font,
                                      const QColor& colour, const QString& text,
                                      Qt::Alignment alignment) {
    const QRect pixels = DevicePixels(shot, area);
    const QColor background = RimColour(shot, pixels);
    const TInk ink = FindInk(shot, area, background);
    const TInk free = FreeInk(shot, font, colour, background, text);
    if (ink.Box.isNull())
        return ::testing::AssertionFailure() << "no ink at all";
    // Text set flush against its own side may touch it there.
    const bool leftMayCut = !(alignment & Qt::AlignLeft);
    // With AlignHCenter neither flag is set, so both sides are checked.
    const bool rightMayCut = !(alignment & Qt::AlignRight);
    if ((leftMayCut && ink.Box.left() <= pixels.left()) ||
        (rightMayCut && ink.Box.right() >= pixels.right()))
        return ::testing::AssertionFailure()
               << "ink reaches the field's side: columns " << ink.Box.left() << ".."
               << ink.Box.right() << " in " << pixels.left() << ".." << pixels.right();
    if (ink.Box.top() <= pixels.top() || ink.Box.bottom() >= pixels.bottom())
        return ::testing::AssertionFailure()
               << "ink reaches the field's top or foot: rows " << ink.Box.top() << ".."
               << ink.Box.bottom() << " in " << pixels.top() << ".." << pixels.bottom();
    // Antialiasing may differ by a pixel column where the text starts on a
    // fraction of a pixel.
    const int slack = int(std::ceil(shot.devicePixelRatio()));
    // At ratio 2 the slack is 2 pixels: ink 98 wide against a free width of 100 passes, 97 fails.
    if (ink.Box.width() + slack < free.Box.width())
        return ::testing::AssertionFailure()
               << "ink " << ink.Box.width() << " pixels wide, the whole text " << free.Box.width();
    return ::testing::AssertionSuccess();
}
