#pragma once
// Where text left ink in a picture of the window, to tell a value drawn whole
// from one cut at its field's edge. Areas are given in the widget's own
// coordinates; a picture taken at twice the pixel density is searched at its
// own pixels.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

struct TInk {
    QRect Box;    // in the picture's pixels; null when there is no ink
    int Runs = 0; // groups of inked columns, blank columns between them
};

// Pixels inside `area` for which `isInk` holds.
TInk FindInk(const QImage& image, const QRect& area, const std::function<bool(QColor)>& isInk);
// Pixels inside `area` that differ from `background` by more than `threshold`
// (the sum of the three channels' differences).
TInk FindInk(const QImage& image, const QRect& area, const QColor& background, int threshold = 96);

// `text` drawn in `font` and `colour` on `background`, unbounded, at the
// density of `like`: the ink a field must show for the text to be whole.
TInk FreeInk(const QImage& like, const QFont& font, const QColor& colour, const QColor& background,
             const QString& text);

// The text in `area` of `shot` is whole: its ink keeps clear of the edges it
// could be cut at (a glyph cut by an edge leaves ink in the outermost column
// or row: the top and foot, and the side away from the one the text is
// aligned to) and is as wide as the same text drawn without bounds.
::testing::AssertionResult ShowsWhole(const QImage& shot, const QRect& area, const QFont& font,
                                      const QColor& colour, const QString& text,
                                      Qt::Alignment alignment);
