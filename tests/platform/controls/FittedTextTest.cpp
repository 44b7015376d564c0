// Text fitted to a fixed field: a smaller size of the same face where the
// design size does not fit, never below what stays legible.
#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/controls/FittedText.h"

namespace {

QFont Sans(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

TEST(FittedTextTest, ShrunkSizesStayLegibleAndNeverGrow) {
    const struct {
        int design;
        qreal fraction;
        int pixels;
    } rows[] = {
        {20, 0.5, 10}, {21, 0.5, 11}, {12, 0.5, 8}, {12, 0.75, 9}, {16, 0.75, 12},
        {9, 0.5, 8},   {8, 0.5, 8},   {6, 0.5, 6},  {6, 0.75, 6},  {12, 1, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.design << " px x " << row.fraction);
        EXPECT_EQ(ShrunkPixels(Sans(row.design), row.fraction), row.pixels);
    }
    EXPECT_EQ(SmallestFittedPixels(Sans(20)), 10);
}

// Small design sizes (8 px and less) are already the smallest: a text too
// wide for its field keeps the design size, and every size stays within
// its bounds whatever room the field has.
TEST(FittedTextTest, FittedSizeStaysBetweenTheSmallestAndTheDesign) {
    QImage device(10, 10, QImage::Format_ARGB32);
    const QString text = QStringLiteral("470.000.000 MHz");
    for (int design : {4, 6, 8, 9, 12, 20, 48}) {
        for (qreal room : {-5.0, 0.0, 10.0, 40.0, 80.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << design << " px in " << room << " px");
            const QFont font = Sans(design);
            const int smallest = SmallestFittedPixels(font);
            const int pixels = FittedFont(font, text, room, &device, smallest).pixelSize();
            EXPECT_GE(pixels, smallest);
            EXPECT_LE(pixels, design);
            if (design <= 8 || MeasureText(font, text, &device).Width <= room) {
                EXPECT_EQ(pixels, design);
            }
        }
    }
}

} // namespace
