// The instruments of the "Meters" tab and the buttons around them: the values
// they keep, clamp and show, the peak marker's timing, clicks, and how they look.
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>

#include "platform/controls/AdvPanel.h"
#include "platform/controls/Shape.h"
#include "platform/instruments/AdvSmoothGauge.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/instruments/VrDigitGroup.h"
#include "platform/instruments/VrLevelBar.h"
#include "platform/instruments/VrMeter.h"
#include "platform/instruments/VrPowerButton.h"

namespace {

// Each case pairs a FormatFloat pattern and a value with the exact text expected.
struct FormatCase {
    const char* format;
    double value;
    const char* text;
};

// Short, blank-free names for the test list.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.format << "_" << c.value;
}

// The test runs once for each FormatCase listed in the instantiation below.
class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, FormatsLikeTheGaugeRead_out) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value).toStdString(), c.text);
}

// Leading "0"s pad the integer part but never cut it: 1234.5 gives "1234.50". Halves round away
// from zero (2.5 gives "3", -1.25 gives "-1.3"), and -0.01 shows no sign. "#" places are optional:
// 2.0 with "0.##" gives "2" and 0.25 with "#.00" gives ".25". Trailing text such as " V" is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    ::testing::Values(FormatCase{"000.00", 1.0, "001.00"}, FormatCase{"000.00", 4.5, "004.50"},
                      FormatCase{"000.00", 3.55, "003.55"}, FormatCase{"000.00", 123.456, "123.46"},
                      FormatCase{"000.00", 1234.5, "1234.50"}, FormatCase{"00.0", 13.8, "13.8"},
                      FormatCase{"00.0", 10.0, "10.0"}, FormatCase{"00.0", 13.803, "13.8"},
                      FormatCase{"00.0", 17.958, "18.0"}, FormatCase{"00.0", 5.0, "05.0"},
                      FormatCase{"00.0", 119.72, "119.7"}, FormatCase{"0", 2.5, "3"},
                      FormatCase{"0.##", 1.5, "1.5"}, FormatCase{"0.##", 2.0, "2"},
                      FormatCase{"#.00", 0.25, ".25"}, FormatCase{"0.0", -1.25, "-1.3"},
                      FormatCase{"0.0", -0.01, "0.0"}, FormatCase{"0.0 V", 12.0, "12.0 V"}));

// Without the unlimited flags, SetValue clamps into [1, 4.5], and the text shows the clamped
// value.
TEST(AdvSmoothGaugeTest, SwrGaugeStopsAtItsLimits) {
    TAdvSmoothGauge swr;
    swr.SetMinimumValue(1);
    swr.SetMaximumValue(4.5);
    swr.SetValueFormat("000.00");
    swr.SetValue(5.0);
    EXPECT_DOUBLE_EQ(swr.Value(), 4.5);
    EXPECT_EQ(swr.ValueText(), "004.50");
    swr.SetValue(0.2);
    EXPECT_DOUBLE_EQ(swr.Value(), 1.0);
    EXPECT_EQ(swr.ValueText(), "001.00");
    swr.SetValue(3.55);
    EXPECT_DOUBLE_EQ(swr.Value(), 3.55);
}

// With both unlimited flags, values outside [10, 18] are kept and shown, both above (19.5) and
// below (0, shown as "00.0").
TEST(AdvSmoothGaugeTest, UnlimitedGaugeKeepsAndShowsAnyValue) {
    TAdvSmoothGauge vdd;
    vdd.SetMinimumValue(10);
    vdd.SetMaximumValue(18);
    vdd.SetValueFormat("00.0");
    vdd.SetUnlimitedValue(true);
    vdd.SetUnlimitedDisplayValue(true);
    vdd.SetValue(19.5);
    EXPECT_DOUBLE_EQ(vdd.Value(), 19.5);
    EXPECT_EQ(vdd.ValueText(), "19.5");
    vdd.SetValue(0);
    EXPECT_DOUBLE_EQ(vdd.Value(), 0);
    EXPECT_EQ(vdd.ValueText(), "00.0");
}

// With only the unlimited value flag, Value keeps 20 while ValueText shows the maximum, 18.
TEST(AdvSmoothGaugeTest, UnlimitedValueWithoutUnlimitedDisplayShowsTheDialLimit) {
    TAdvSmoothGauge g;
    g.SetMinimumValue(10);
    g.SetMaximumValue(18);
    g.SetValueFormat("00.0");
    g.SetUnlimitedValue(true);
    g.SetValue(20);
    EXPECT_DOUBLE_EQ(g.Value(), 20);
    EXPECT_EQ(g.ValueText(), "18.0");
}

// The meter keeps positions beyond its scale, both above (166 over 125) and below (0 under 100),
// unlike the level bar.
TEST(VrMeterTest, KeepsPositionBeyondItsScale) {
    TVrMeter meter;
    meter.SetMinValue(0);
    meter.SetMaxValue(125);
    meter.SetPosition(166);
    EXPECT_EQ(meter.Position(), 166);
    meter.SetMinValue(100);
    meter.SetMaxValue(180);
    meter.SetPosition(0);
    EXPECT_EQ(meter.Position(), 0);
}

// digits is the minimum number of integer places, and decimals the number of places after the
// point.
struct DigitCase {
    int digits;
    int decimals;
    bool leadingZero;
    double value;
    const char* text;
};

void PrintTo(const DigitCase& c, std::ostream* os) {
    *os << c.digits << "d" << c.decimals << (c.leadingZero ? "z_" : "_") << c.value;
}

class VrDigitGroupTest : public ::testing::TestWithParam<DigitCase> {};

// Value keeps the exact double that was set, while DisplayText shows it rounded to decimals.
TEST_P(VrDigitGroupTest, ShowsItsValue) {
    const DigitCase& c = GetParam();
    TVrDigitGroup group;
    group.SetDigits(c.digits);
    group.SetDecimals(c.decimals);
    group.SetLeadingZero(c.leadingZero);
    group.SetValue(c.value);
    EXPECT_DOUBLE_EQ(group.Value(), c.value);
    EXPECT_EQ(group.DisplayText().toStdString(), c.text);
}

// Zeros pad to digits only when leadingZero is set, and 1234 widens to four places. 196 / 14.2,
// about 13.803, shows as "13.8", and the sign goes before the padding in "-005".
INSTANTIATE_TEST_SUITE_P(
    Cases, VrDigitGroupTest,
    ::testing::Values(DigitCase{3, 0, true, 0, "000"}, DigitCase{3, 0, true, 42, "042"},
                      DigitCase{3, 0, true, 166, "166"}, DigitCase{3, 0, true, 1234, "1234"},
                      DigitCase{3, 1, false, 196 / 14.2, "13.8"}, DigitCase{3, 1, false, 0, "0.0"},
                      DigitCase{3, 1, false, 9.5, "9.5"}, DigitCase{3, 3, true, 5, "005.000"},
                      DigitCase{3, 0, false, 7, "7"}, DigitCase{3, 0, true, -5, "-005"}));

// Positions are clamped into [0, 255]: 285 becomes 255 and -3 becomes 0.
TEST(VrLevelBarTest, LimitsPositionToItsScale) {
    TVrLevelBar bar;
    bar.SetMinValue(0);
    bar.SetMaxValue(255);
    bar.SetPosition(285);
    EXPECT_EQ(bar.Position(), 255);
    bar.SetPosition(-3);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetPosition(147);
    EXPECT_EQ(bar.Position(), 147);
}

// Timing is the behaviour here: the marker must hold, then fall, then rest on the bar.
TEST(VrLevelBarTest, PeakHoldsForTheDelayThenFallsBackToTheBar) {
    TVrLevelBar bar;
    bar.SetMaxValue(255);
    // The peak holds for 150 ms, then falls by 5 per step.
    bar.SetPeakDelay(150);
    bar.SetPeakSpeed(5);
    bar.SetPosition(200);
    // Dropping to 40 moves the bar at once, while the peak marker stays at 200.
    bar.SetPosition(40);
    EXPECT_EQ(bar.Position(), 40);
    EXPECT_EQ(bar.PeakPosition(), 200);
    // 60 ms is well inside the 150 ms hold.
    QTest::qWait(60);
    EXPECT_EQ(bar.PeakPosition(), 200) << "still holding";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.PeakPosition() < 200; }, 2000));
    const int falling = bar.PeakPosition();
    EXPECT_GT(falling, 40);
    // Each fall step is 5, so the distance fallen is a multiple of 5. The full drop of 160 is one
    // as well, so the marker can land exactly on 40.
    EXPECT_EQ((200 - falling) % 5, 0) << "falls by PeakSpeed steps";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.PeakPosition() == 40; }, 3000));
    // Waiting longer must leave the marker resting on the bar, not falling past it.
    QTest::qWait(30);
    EXPECT_EQ(bar.PeakPosition(), 40) << "never below the bar";
}

TEST(VrLevelBarTest, HigherPositionRestartsTheHold) {
    TVrLevelBar bar;
    bar.SetMaxValue(255);
    bar.SetPeakDelay(150);
    bar.SetPosition(100);
    QTest::qWait(100);
    // At 100 ms the first hold has 50 ms left. The higher value restarts the full 150 ms, so at
    // 200 ms in all the peak still reads 120.
    bar.SetPosition(120);
    bar.SetPosition(0);
    QTest::qWait(100);
    EXPECT_EQ(bar.PeakPosition(), 120) << "the new peak holds its own full delay";
}

// The fixture records Active at each OnClick, which shows whether the flip happens before the
// handler runs.
class VrPowerButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.resize(125, 25);
        button.SetCaption("Radio Power");
        button.OnClick = [this] { activeAtClick.push_back(button.Active()); };
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    }
    TVrPowerButton button;
    std::vector<bool> activeAtClick;
};

TEST_F(VrPowerButtonTest, MouseClickFlipsActiveThenRaisesOnClick) {
    // The point (60, 12) lies inside the 125 by 25 button, so both clicks count.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 12));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(activeAtClick, (std::vector<bool>{true, false}));
    EXPECT_FALSE(button.Active());
}

TEST_F(VrPowerButtonTest, SpaceKeyClicks) {
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(activeAtClick, (std::vector<bool>{true}));
    EXPECT_TRUE(button.Active());
}

// SetActive changes the state without raising OnClick.
TEST_F(VrPowerButtonTest, SetActiveFromCodeRaisesNothing) {
    button.SetActive(true);
    EXPECT_TRUE(button.Active());
    button.SetActive(false);
    EXPECT_TRUE(activeAtClick.empty());
}

// The press lands inside the button but the release falls outside its 125 by 25 area, so neither
// OnClick nor the state changes.
TEST_F(VrPowerButtonTest, ReleaseOutsideTheButtonIsNoClick) {
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 12));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 90));
    EXPECT_TRUE(activeAtClick.empty());
    EXPECT_FALSE(button.Active());
}

// The toggle button behaves as a push button: two clicks raise two OnClicks, and it ends neither
// down nor checked.
TEST(AdvSmoothToggleButtonTest, ClickRaisesOnClickAndDoesNotStayDown) {
    TAdvSmoothToggleButton button;
    button.resize(125, 30);
    button.SetCaption("QRP");
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 15));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 15));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button.isDown());
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(button.Caption(), "QRP");
}

// ---- the look -------------------------------------------------------------

// The instruments as the "Meters" tab carries them, with readings on them.
class InstrumentPanel : public QWidget {
public:
    // autoFillBackground paints the panel in the palette's dark grey, (32, 32, 32), behind the
    // instruments.
    InstrumentPanel() {
        setFixedSize(700, 500);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(32, 32, 32));
        setPalette(pal);

        auto* power = new TVrPowerButton(this);
        power->setGeometry(8, 8, 125, 25);
        power->SetCaption("Radio Power");
        power->SetActive(true);
        // The second power button is left inactive, so both states appear in the shot.
        auto* powerOff = new TVrPowerButton(this);
        powerOff->setGeometry(8, 40, 125, 25);
        powerOff->SetCaption("Radio Power");

        // The VFO panel shows frequency A large and frequency B smaller and in italics.
        auto* vfo = new TAdvPanel(this);
        vfo->setGeometry(145, 8, 340, 77);
        auto* vfoA = new QLabel("14.074.000", vfo);
        QFont big("DejaVu Sans");
        big.setPixelSize(40);
        vfoA->setFont(big);
        vfoA->setGeometry(8, 6, 250, 49);
        auto* vfoB = new QLabel("7.074.000", vfo);
        QFont small("DejaVu Sans");
        small.setPixelSize(20);
        small.setItalic(true);
        vfoB->setFont(small);
        vfoB->setGeometry(230, 48, 105, 25);

        auto* led = new TShape(this);
        led->setGeometry(480, 380, 15, 15);
        led->SetBrushColor(QColor(0, 255, 0));
        auto* ledRed = new TShape(this);
        ledRed->setGeometry(505, 380, 15, 15);
        ledRed->SetBrushColor(QColor(255, 0, 0));
        // The third lamp gets no brush colour, so it shows the default.
        auto* ledWhite = new TShape(this);
        ledWhite->setGeometry(530, 380, 15, 15);

        auto* bar = new TVrLevelBar(this);
        bar->setGeometry(8, 110, 450, 18);
        bar->SetMaxValue(255);
        bar->SetPosition(200);
        // Setting 200 and then 147 leaves the peak marker standing above the bar in the shot.
        bar->SetPosition(147);
        // The scale labels sit 50 pixels apart from x = 8, and those from index 6 on, the "+dB"
        // ones, are red.
        const char* labels[] = {"S", "1", "3", "5", "7", "9", "+20 dB", "+40 dB", "+60 dB"};
        for (int i = 0; i < 9; ++i) {
            auto* l = new QLabel(labels[i], this);
            l->setStyleSheet(i >= 6 ? "color: red" : "color: #d0d0d0");
            l->setGeometry(8 + i * 50, 92, 50, 16);
        }

        struct Row {
            const char* caption;
            int min, max, pos;
        };
        // Drain Current's position of 30 exceeds its maximum of 25, which the meter keeps, as
        // tested above.
        const Row rows[] = {{"PWR", 0, 125, 102},
                            {"ALC", 0, 25, 5},
                            {"COMP", 0, 25, 12},
                            {"Drain Current", 0, 25, 30}};
        // The meters sit 170 pixels apart. Each digit group is 80 wide and starts 40 in from its
        // meter's left edge, so it is centred below the 160-pixel meter.
        for (int i = 0; i < 4; ++i) {
            auto* m = new TVrMeter(this);
            m->setGeometry(8 + i * 170, 205, 160, 110);
            m->SetMinValue(rows[i].min);
            m->SetMaxValue(rows[i].max);
            m->SetPosition(rows[i].pos);
            m->SetCaption(rows[i].caption);
            auto* d = new TVrDigitGroup(this);
            d->setGeometry(8 + i * 170 + 40, 321, 80, 32);
            d->SetDigits(3);
            d->SetDecimals(0);
            d->SetValue(rows[i].pos);
        }
        auto* vddDigits = new TVrDigitGroup(this);
        vddDigits->setGeometry(8, 370, 110, 36);
        vddDigits->SetDigits(3);
        vddDigits->SetDecimals(1);
        vddDigits->SetLeadingZero(false);
        vddDigits->SetValue(13.8);

        auto* swr = new TAdvSmoothGauge(this);
        swr->setGeometry(330, 365, 125, 125);
        swr->SetMinimumValue(1);
        swr->SetMaximumValue(4.5);
        swr->SetDialText("SWR");
        swr->SetValueFormat("000.00");
        swr->SetDivisions(7);
        swr->SetValue(1.5);
        auto* vdd = new TAdvSmoothGauge(this);
        vdd->setGeometry(500, 8, 190, 190);
        vdd->SetMinimumValue(10);
        vdd->SetMaximumValue(18);
        vdd->SetDialText("VDD");
        vdd->SetValueFormat("00.0");
        vdd->SetUnlimitedValue(true);
        vdd->SetUnlimitedDisplayValue(true);
        // The three sections together cover the whole dial from 10 to 18 with no gaps.
        vdd->SetSections({{10, 12.4, QColor(255, 255, 0)},
                          {12.4, 14.4, QColor(0, 128, 0)},
                          {14.4, 18, QColor(128, 0, 0)}});
        vdd->SetValue(13.8);

        for (int i = 0; i < 2; ++i) {
            auto* user = new TAdvSmoothToggleButton(this);
            user->setGeometry(8 + i * 131, 430, 125, 30);
            user->SetCaption(i == 0 ? "QRP" : "Med Pwr");
        }
    }
};

// Counts the distinct colours of an image, a coarse check that it is drawn.
int DistinctColours(const QImage& image) {
    // Only every second pixel in each direction is sampled, which is a quarter of the image.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(InstrumentsLookTest, PanelScreenshotIsDrawn) {
    InstrumentPanel panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QString folder = QStringLiteral(ZORV_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));

    const QImage shot = panel.grab().toImage();
    // More than 200 sampled colours is a coarse sign that the panel painted shading, not just a
    // few flat fills.
    EXPECT_GT(DistinctColours(shot), 200);
    EXPECT_TRUE(shot.save(folder + "/instruments.png"));

    // The same panel at twice the pixel density must be drawn, not scaled up.
    QImage sharp(panel.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // At ratio 2 the panel paints its 700 by 500 logical area into 1400 by 1000 pixels, and the
    // sampled colour count must exceed the 1x shot's.
    sharp.setDevicePixelRatio(2);
    sharp.fill(Qt::black);
    panel.render(&sharp);
    EXPECT_GT(DistinctColours(sharp), DistinctColours(shot));
    EXPECT_TRUE(sharp.save(folder + "/instruments@2x.png"));
}

} // namespace
