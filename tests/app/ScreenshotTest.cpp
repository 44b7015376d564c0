// The real window, drawn offscreen: every tab is saved as a picture for the
// eye and checked to be more than a blank frame.
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include "platform/StyleManager.h"
#include "support/FormFixture.h"

namespace {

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

} // namespace
