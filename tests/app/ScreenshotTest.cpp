// The real window, drawn offscreen: every tab is saved as a picture for the
// eye and checked to be more than a blank frame.
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include "gps/GgaTime.h"
#include "platform/controls/StyleManager.h"
#include "support/FormFixture.h"
#include "support/TextInk.h"

namespace {

std::string Str(const QString& s) {
    return s.toStdString();
}

// The window in the look the program starts with.
class WindowScreenshot : public FormFixture {
protected:
    void BeforeCreate() override { TStyleManager::SetStyle(QStringLiteral("Carbon")); }
    void TearDown() override {
        FormFixture::TearDown();
        TStyleManager::SetStyle(QStringLiteral("Windows"));
    }
};

int DistinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST_F(WindowScreenshot, EveryTabDrawsAnInstrumentPanel) {
    const QString folder = QStringLiteral(ZORV_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const char* names[] = {"main-window", "tab-setup", "tab-terminal", "tab-loginfo", "tab-maps"};
    for (int tab = 0; tab < form->PageControl1->count(); ++tab) {
        form->PageControl1->setCurrentIndex(tab);
        QTest::qWait(20);
        const QImage image = form->grab().toImage();
        EXPECT_EQ(image.size(), QSize(1064, 649));
        EXPECT_GT(DistinctColours(image), 20) << names[tab];
        EXPECT_TRUE(image.save(folder + "/" + names[tab] + ".png")) << names[tab];
    }
}

// Rows of `image` inside `area` that hold a pixel unlike the area's corner
// (the tab's background): the glyph rows of a label's text.
std::pair<int, int> InkRows(const QImage& image, const QRect& area) {
    const TInk ink = FindInk(image, area, image.pixelColor(area.topLeft()));
    return ink.Box.isNull() ? std::pair{-1, -1} : std::pair{ink.Box.top(), ink.Box.bottom()};
}

// The clock labels' text ends in a line break, as the clock writes it. Drawn
// on the Meters tab, every glyph row of the time lies inside its label, with
// the full height of the digits: nothing is cut at the top.
TEST_F(WindowScreenshot, ClockLabelsShowTheirWholeText) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->PageControl1->setCurrentIndex(0);
    SYSTEMTIME time{};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 9;
    time.wHour = 18;
    time.wMinute = 48;
    time.wSecond = 59;
    time.wMilliseconds = 888;
    form->LclTimeLabel->setText(QString::fromLocal8Bit(FormatClockLabelText("LCL", time)));
    form->UtcTimeLabel->setText(QString::fromLocal8Bit(FormatClockLabelText("UTC", time)));
    ASSERT_TRUE(form->LclTimeLabel->text().endsWith(u'\n'));
    QTest::qWait(20);
    const QImage tab = form->TabSheet1->grab().toImage();
    EXPECT_TRUE(tab.save(QStringLiteral(ZORV_BUILD_DIR "/screenshots/tab-meters-clocks.png")));
    for (QLabel* label : {form->LclTimeLabel, form->UtcTimeLabel}) {
        const QRect inside = label->geometry();
        // The label and two rows above and below it, inside the tab.
        const QRect around = inside.adjusted(0, -2, 0, 2) & tab.rect();
        const auto [first, last] = InkRows(tab, around);
        ASSERT_GE(first, 0) << Str(label->objectName()) << ": no text drawn";
        EXPECT_GT(first, inside.top()) << Str(label->objectName()) << ": cut at the top";
        EXPECT_LT(last, inside.bottom()) << Str(label->objectName()) << ": cut at the bottom";
        // Digits stand about as tall as capitals.
        EXPECT_GE(last - first + 1, QFontMetrics(label->font()).capHeight() - 1)
            << Str(label->objectName());
    }
}

} // namespace
