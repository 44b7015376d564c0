// The window's labels: plain text always, and values kept whole in fixed
// fields by shrinking or eliding the drawing, never the text.
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/controls/Label.h"
#include "platform/controls/PlainText.h"

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 100);
        label = new TLabel(&parent);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        label->setFont(font);
        label->setGeometry(10, 10, 150, 30);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    qreal Needed(const TLabel::TDrawnText& drawn) const {
        return QFontMetricsF(drawn.Font).horizontalAdvance(drawn.Text);
    }
    QWidget parent;
    TLabel* label = nullptr;
};

TEST_F(LabelTest, TakesTextAsPlainText) {
    EXPECT_EQ(TLabel(QStringLiteral("<b>x</b>")).textFormat(), Qt::PlainText);
    label->setText(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>x</b>"));
}

TEST_F(LabelTest, EachFitDrawsTheTextWithinTheLabel) {
    const QString wide = QStringLiteral("YAESU: /dev/serial/by-id/usb-FTDI-if00-port0 Active");
    const struct {
        TTextFit fit;
        QString text;
        int pixels;        // the size drawn
        bool whole;        // every character drawn
        const char* start; // what the drawn text begins and ends with
        const char* end;
    } rows[] = {
        {TTextFit::Shrink, "14.074.000", 20, true, "14", "000"},
        {TTextFit::Shrink, "470.000.000 MHz", 0, true, "470", "MHz"}, // smaller than 20
        {TTextFit::Shrink, wide, 10, false, "YAESU", "\u2026"},       // half size, then cut
        {TTextFit::ElideMiddle, wide, 20, false, "YAE", "\u2026 Active"},
        {TTextFit::ElideRight, wide, 20, false, "YAESU", "\u2026"},
        {TTextFit::ElideMiddle, "GPS: Inactive", 20, true, "GPS", "Inactive"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        label->SetTextFit(row.fit);
        label->setText(row.text);
        const TLabel::TDrawnText drawn = label->DrawnText();
        if (row.pixels > 0)
            EXPECT_EQ(drawn.Font.pixelSize(), row.pixels);
        else
            EXPECT_LT(drawn.Font.pixelSize(), 20);
        EXPECT_LE(Needed(drawn), label->contentsRect().width());
        EXPECT_EQ(drawn.Text == row.text, row.whole) << drawn.Text.toStdString();
        EXPECT_TRUE(drawn.Text.startsWith(QString::fromUtf8(row.start)));
        EXPECT_TRUE(drawn.Text.endsWith(QString::fromUtf8(row.end))) << drawn.Text.toStdString();
        EXPECT_EQ(label->text(), row.text); // the text itself stays whole
        // The whole text is the tooltip exactly while the drawing is cut.
        EXPECT_EQ(label->ElidedToolTip(), row.whole ? QString() : PlainTextToolTip(row.text));
    }
}

// Two ports of one dual adapter differ only at the end of their names; the
// part that gives way keeps that end, and the words around it, in view.
TEST_F(LabelTest, APartGivesWayFromItsStart) {
    const QString byId =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_Dual_RS232_00A1B2C3-if0%1-port0");
    label->SetTextFit(TTextFit::ElideMiddle);
    const struct {
        int width;         // of the label
        const char* start; // what the drawn text begins and ends with
        const char* end;
    } rows[] = {
        {250, "YAESU: \u2026", "port0 Active"},
        {400, "YAESU: \u2026", "-if0%1-port0 Active"},
        {2000, "YAESU: /dev", "-if0%1-port0 Active"}, // fits whole
        {160, "YA", "\u2026 Active"}, // no room for the words around it: the middle gives way
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        label->setFixedWidth(row.width);
        QStringList drawnNames;
        for (int port : {0, 1}) {
            const QString name = byId.arg(port);
            label->SetTextGivingWay(QStringLiteral("YAESU: "), name, QStringLiteral(" Active"));
            EXPECT_EQ(label->text(), "YAESU: " + name + " Active");
            const TLabel::TDrawnText drawn = label->DrawnText();
            EXPECT_LE(Needed(drawn), label->contentsRect().width());
            EXPECT_TRUE(drawn.Text.startsWith(QString::fromUtf8(row.start)))
                << drawn.Text.toStdString();
            EXPECT_TRUE(drawn.Text.endsWith(QString::fromUtf8(row.end).arg(port)))
                << drawn.Text.toStdString();
            drawnNames << drawn.Text;
        }
        if (row.width > 200) {
            EXPECT_NE(drawnNames[0], drawnNames[1]);
        }
    }
    // A text set plainly afterwards has no part that gives way.
    label->setFixedWidth(150);
    label->setText("YAESU: " + byId.arg(0) + " Active");
    label->setText(QStringLiteral("GPS: ") + byId.arg(0) + QStringLiteral(" Active"));
    EXPECT_TRUE(label->DrawnText().Text.startsWith(QStringLiteral("GPS: /")));
}

TEST_F(LabelTest, ElidedTextShowsItsWholeTextAsTooltip) {
    label->SetTextFit(TTextFit::ElideMiddle);
    label->setText(QStringLiteral("GPS: /tmp/<img src='x'>/a/very/long/port/name Active"));
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), PlainTextToolTip(label->text()));
    QToolTip::hideText();
}

} // namespace
