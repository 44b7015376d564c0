// Visual styles: the list, switching, the system look, and unknown names.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

#include "platform/controls/ErrorBox.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Shape.h"
#include "platform/controls/StyleManager.h"
#include "platform/instruments/VrMeter.h"

namespace {

// These are the 24 selectable names besides "Windows". They are kept in sorted order because the
// test sorts the reported names before it compares them.
const QStringList kLinkedStyles{"Amakrits",
                                "Amethyst Kamri",
                                "Aqua Graphite",
                                "Aqua Light Slate",
                                "Carbon",
                                "Cobalt XEMedia",
                                "Cyan Dusk",
                                "Cyan Night",
                                "Emerald Light Slate",
                                "Golden Graphite",
                                "Iceberg Classico",
                                "Lavender Classico",
                                "Onyx Blue",
                                "Sapphire Kamri",
                                "Sky",
                                "Slate Classico",
                                "Smokey Quartz Kamri",
                                "Turquoise Gray",
                                "Windows10",
                                "Windows10 Blue",
                                "Windows10 Dark",
                                "Windows10 Green",
                                "Windows10 Purple",
                                "Windows10 SlateGray"};

// SetUp collects error-box messages into errors. TearDown switches back to the system look and
// turns any later error box into a test failure, so each test starts from "Windows".
class StyleManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages are caught here instead of being shown in a dialog, so the reports from
        // TrySetStyle can be checked.
        SetErrorBoxSink([this](const QString& m) { errors << m; });
    }
    void TearDown() override {
        // SetStyle changes the application-wide style, palette and font, which every test shares,
        // so the system look is restored after each one.
        TStyleManager::SetStyle("Windows");
        SetErrorBoxSink(
            [](const QString& m) { ADD_FAILURE() << "unexpected error box: " << m.toStdString(); });
    }
    QStringList errors;
};

// names.mid(1) drops the leading "Windows"; sorting the rest lets the styles after it come in any
// order.
TEST_F(StyleManagerTest, ListsWindowsFirstThenTheTwentyFourStyles) {
    const QStringList names = TStyleManager::StyleNames();
    ASSERT_EQ(names.size(), 25);
    EXPECT_EQ(names.first(), "Windows");
    QStringList linked = names.mid(1);
    EXPECT_EQ(QStringList(linked).size(), 24);
    linked.sort();
    EXPECT_EQ(linked, kLinkedStyles);
}

TEST_F(StyleManagerTest, SystemLookIsActiveUntilAStyleIsSet) {
    // This holds only because no earlier test leaves a style behind, since TearDown always resets
    // to "Windows".
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Windows");
}

// Every style is applied and looks like its name: dark ones dark, light ones light,
// and no two alike.
TEST_F(StyleManagerTest, EveryStyleAppliesItsOwnPalette) {
    // Styles expected to be dark need a window lightness below 0.45 and text above 0.7. All others
    // must be light, with the window above 0.6 and text below 0.3.
    const std::set<QString> dark{"Amakrits",         "Aqua Graphite",      "Carbon",
                                 "Cobalt XEMedia",   "Cyan Dusk",          "Cyan Night",
                                 "Golden Graphite",  "Onyx Blue",          "Smokey Quartz Kamri",
                                 "Windows10 Blue",   "Windows10 Dark",     "Windows10 Green",
                                 "Windows10 Purple", "Windows10 SlateGray"};
    // Twenty-four distinct window colours means no two styles share one. Highlights may repeat,
    // but at least 20 of them must differ.
    std::set<QRgb> windows, highlights;
    for (const QString& name : kLinkedStyles) {
        SCOPED_TRACE(name.toStdString());
        TStyleManager::SetStyle(name);
        EXPECT_EQ(TStyleManager::ActiveStyleName(), name);
        // Every linked style draws with Qt's Fusion style; the name is compared in lower case.
        EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
        const QPalette pal = QApplication::palette();
        const double window = pal.color(QPalette::Window).lightnessF();
        const double text = pal.color(QPalette::WindowText).lightnessF();
        if (dark.count(name)) {
            EXPECT_LT(window, 0.45);
            EXPECT_GT(text, 0.7);
        } else {
            EXPECT_GT(window, 0.6);
            EXPECT_LT(text, 0.3);
        }
        windows.insert(pal.color(QPalette::Window).rgb());
        highlights.insert(pal.color(QPalette::Highlight).rgb());
        const QFont font = QApplication::font();
        EXPECT_EQ(font.pixelSize(), 12);
        // QFontInfo reports the face actually resolved, so an equal family means the requested
        // font is present rather than substituted.
        EXPECT_EQ(QFontInfo(font).family(), font.family()) << "the style's font is installed";
    }
    EXPECT_EQ(windows.size(), 24u);
    EXPECT_GE(highlights.size(), 20u);
    EXPECT_TRUE(errors.isEmpty());
}

// This is an inclusive hue range in degrees, on the 0 to 359 scale that QColor::hslHue uses.
struct HueCase {
    const char* style;
    int hueFrom, hueTo; // degrees of the highlight colour
};

TEST_F(StyleManagerTest, NamedColoursAreHonoured) {
    const HueCase cases[] = {{"Amethyst Kamri", 260, 300},      {"Cobalt XEMedia", 200, 230},
                             {"Emerald Light Slate", 130, 160}, {"Sapphire Kamri", 200, 230},
                             {"Turquoise Gray", 165, 185},      {"Lavender Classico", 240, 270},
                             {"Golden Graphite", 40, 55},       {"Windows10 Green", 130, 150},
                             {"Windows10 Purple", 260, 285},    {"Cyan Night", 180, 200}};
    for (const HueCase& c : cases) {
        SCOPED_TRACE(c.style);
        TStyleManager::SetStyle(c.style);
        // hslHue gives -1 for a grey, so a colourless highlight fails every range here.
        const int hue = QApplication::palette().color(QPalette::Highlight).hslHue();
        EXPECT_GE(hue, c.hueFrom);
        EXPECT_LE(hue, c.hueTo);
    }
    TStyleManager::SetStyle("Slate Classico");
    const QColor slate = QApplication::palette().color(QPalette::Highlight);
    // Saturation is on the 0 to 255 scale, so anything under 60 reads as grey.
    EXPECT_LT(slate.hslSaturation(), 60) << "slate grey is a grey";
}

TEST_F(StyleManagerTest, WindowsBringsBackTheSystemLook) {
    // These are the system values, because the fixture guarantees "Windows" is active at this
    // point.
    const QString systemStyle = QApplication::style()->name();
    const QColor systemWindow = QApplication::palette().color(QPalette::Window);
    const QFont systemFont = QApplication::font();
    TStyleManager::SetStyle("Carbon");
    EXPECT_NE(QApplication::palette().color(QPalette::Window), systemWindow);
    TStyleManager::SetStyle("Windows");
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Windows");
    EXPECT_EQ(QApplication::style()->name(), systemStyle);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), systemWindow);
    EXPECT_EQ(QApplication::font(), systemFont);
}

TEST_F(StyleManagerTest, GroupBoxesFollowTheStyle) {
    QGroupBox box("Meters");
    box.show();
    TStyleManager::SetStyle("Sky");
    // Processing events lets the palette change reach the shown group box before it is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(box.palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
    TStyleManager::SetStyle("Carbon");
    QCoreApplication::processEvents();
    EXPECT_EQ(box.palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
}

// A rig panel stays black and lime whatever the style of the window around it.
TEST_F(StyleManagerTest, InstrumentsKeepTheirColoursInEveryStyle) {
    // The meter paints in its own fixed colours, so grabs taken under a light style and a dark
    // style must match pixel for pixel.
    TVrMeter meter;
    meter.resize(160, 110);
    meter.SetMaxValue(125);
    meter.SetCaption("PWR");
    meter.SetPosition(60);
    TStyleManager::SetStyle("Sky");
    const QImage light = meter.grab().toImage();
    TStyleManager::SetStyle("Carbon");
    const QImage dark = meter.grab().toImage();
    EXPECT_EQ(light, dark);
}

// A small form in every style, side by side, for the eye: build/screenshots/styles.png.
TEST_F(StyleManagerTest, StyleSheetOfAllStylesIsDrawn) {
    // The sample form holds one of each common control, and it is grabbed once per style.
    QWidget sample;
    sample.setFixedSize(250, 150);
    auto* tabs = new QTabWidget(&sample);
    tabs->setGeometry(4, 4, 242, 142);
    tabs->setTabPosition(QTabWidget::South);
    auto* page = new QWidget;
    tabs->addTab(page, "Setup");
    tabs->addTab(new QWidget, "Meters");
    auto* group = new QGroupBox("My Information:", page);
    group->setGeometry(4, 2, 228, 108);
    auto* edit = new TLabeledEdit(group);
    edit->SetLabelPosition(TLabeledEdit::lpLeft);
    edit->SetLabelText("Call:");
    edit->setGeometry(60, 22, 100, 22);
    edit->SetText("DL1ZRV");
    auto* combo = new QComboBox(group);
    combo->addItems({"br4800", "br9600"});
    combo->setGeometry(60, 50, 100, 22);
    auto* check = new QCheckBox("Yaesu Serial", group);
    check->setChecked(true);
    check->setGeometry(8, 78, 110, 22);
    auto* button = new QPushButton("SEND CMD", group);
    button->setGeometry(124, 78, 96, 24);
    auto* lamp = new TShape(group);
    lamp->setGeometry(180, 26, 15, 15);
    lamp->SetBrushColor(QColor(0, 255, 0));
    sample.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sample));

    const QStringList names = TStyleManager::StyleNames();
    // This is a ceiling division: 25 names in 5 columns gives 5 rows. Each cell is 260 by 175
    // pixels.
    const int columns = 5, rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * 260, rows * 175, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        TStyleManager::SetStyle(names[i]);
        QCoreApplication::processEvents();
        // For example, i = 7 falls in column 2 and row 1, so the grab lands at (525, 195) and the
        // name is drawn 5 pixels above it.
        const QPoint at((i % columns) * 260 + 5, (i / columns) * 175 + 20);
        painter.setPen(Qt::black);
        painter.setFont(QFont("DejaVu Sans", 9));
        painter.drawText(at + QPoint(0, -5), names[i]);
        painter.drawImage(at, sample.grab().toImage());
    }
    painter.end();
    // ZORV_BUILD_DIR is a string literal, joined to the folder name at compile time.
    ASSERT_TRUE(QDir().mkpath(ZORV_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(sheet.save(ZORV_BUILD_DIR "/screenshots/styles.png"));
}

// An unknown name throws EStyleNotFound with the name quoted, and the active style stays as it
// was. Matching is case-sensitive, and an empty name is unknown.
TEST_F(StyleManagerTest, SetStyleThrowsOnAnUnknownName) {
    TStyleManager::SetStyle("Carbon");
    try {
        TStyleManager::SetStyle("Neon Fog");
        FAIL() << "no exception";
    } catch (const EStyleNotFound& e) {
        EXPECT_STREQ(e.what(), "Style 'Neon Fog' not found");
    }
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Carbon");
    EXPECT_THROW(TStyleManager::SetStyle("carbon"), EStyleNotFound) << "names match exactly";
    EXPECT_THROW(TStyleManager::SetStyle(""), EStyleNotFound);
}

// TrySetStyle returns false instead of throwing. Its second argument decides whether the message
// goes to the error box, and a success reports nothing.
TEST_F(StyleManagerTest, TrySetStyleReportsAnUnknownNameAndKeepsTheLook) {
    TStyleManager::SetStyle("Onyx Blue");
    const QColor before = QApplication::palette().color(QPalette::Window);
    EXPECT_FALSE(TStyleManager::TrySetStyle("Neon Fog", true));
    EXPECT_EQ(errors, QStringList{"Style 'Neon Fog' not found"});
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Onyx Blue");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), before);

    EXPECT_FALSE(TStyleManager::TrySetStyle("Neon Fog", false));
    EXPECT_EQ(errors.size(), 1) << "no dialog when not asked for one";

    EXPECT_TRUE(TStyleManager::TrySetStyle("Carbon", true));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Carbon");
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
