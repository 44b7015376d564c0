// Every fixed-size field that shows a value, drawn by the real window with the
// fonts this machine has (the design's faces are rarely among them): with its
// widest value, no glyph is cut at the field's edge. The same table runs again
// at twice the pixel density, in a process of its own.
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "gps/FloatText.h"
#include "gps/GpsFixture.h"
#include "platform/controls/AdvPanel.h"
#include "platform/controls/FittedText.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/PlainText.h"
#include "platform/instruments/AdvSmoothGauge.h"
#include "platform/instruments/VrDigitGroup.h"
#include "support/ChildRun.h"
#include "support/NmeaText.h"
#include "support/TextInk.h"

namespace {

std::string Str(const QString& s) {
    return s.toStdString();
}

// A 13-field RMC sentence with a valid fix at the given degrees.
std::string RmcAt(double latitude, double longitude) {
    auto field = [](double degrees, int width) {
        const double a = std::fabs(degrees);
        const int whole = int(a);
        char text[32];
        std::snprintf(text, sizeof text, "%0*d%07.4f", width, whole, (a - whole) * 60);
        return std::string(text);
    };
    return NmeaWithChecksum("GPRMC,123519.00,A," + field(latitude, 2) +
                            (latitude < 0 ? ",S," : ",N,") + field(longitude, 3) +
                            (longitude < 0 ? ",W," : ",E,") + "0.0,0.0,090324,,,A");
}

// Of `choices`, the character that takes the most room in `font`.
QChar Widest(const QFont& font, const QString& choices) {
    const QFontMetricsF metrics(font);
    QChar widest = choices.front();
    for (QChar c : choices)
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest))
            widest = c;
    return widest;
}

// The grid square that takes the most room in `font`, and a point inside it.
struct Locator {
    QString text;
    double latitude, longitude;
};
Locator WidestLocator(const QFont& font) {
    const QString fields = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    const QString digits = QStringLiteral("0123456789");
    const QString subsquares = QStringLiteral("abcdefghijklmnopqrstuvwx");
    const QString text = QString(Widest(font, fields)) + Widest(font, fields) +
                         Widest(font, digits) + Widest(font, digits) + Widest(font, subsquares) +
                         Widest(font, subsquares);
    // The subsquare's centre, away from every border.
    const double longitude = (text[0].unicode() - 'A') * 20 - 180 + text[2].digitValue() * 2 +
                             (text[4].unicode() - 'a' + 0.5) * 2.0 / 24;
    const double latitude = (text[1].unicode() - 'A') * 10 - 90 + text[3].digitValue() +
                            (text[5].unicode() - 'a' + 0.5) / 24;
    return {text, latitude, longitude};
}

// One field as drawn: the widget grabbed, where its text must stay, and what
// it draws the text in.
struct Drawn {
    QWidget* host;
    QRect area; // in the host's coordinates
    QFont font;
    QColor colour;
    QString text;
    Qt::Alignment alignment;
};

Drawn OfLabel(QLabel* label) {
    auto* fitted = qobject_cast<TLabel*>(label);
    const TLabel::TDrawnText drawn =
        fitted ? fitted->DrawnText()
               : TLabel::TDrawnText{label->font(), label->text(), label->contentsRect()};
    QWidget* host = label->parentWidget();
    return {
        host,
        QRect(label->mapTo(host, label->contentsRect().topLeft()), label->contentsRect().size()),
        drawn.Font,
        label->palette().color(label->foregroundRole()),
        drawn.Text,
        QStyle::visualAlignment(label->layoutDirection(), label->alignment())};
}

// Where a line edit draws its text: the style's contents rectangle, which the
// edit clips its text to.
Drawn OfEdit(TLabeledEdit* edit) {
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->rect();
    panel.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit);
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        panel.state |= QStyle::State_ReadOnly;
    // Less its first and last rows, where the frame's rounded corners are.
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                               .adjusted(0, 1, 0, -1);
    return {edit,         contents,     edit->font(), edit->palette().color(QPalette::Text),
            edit->text(), Qt::AlignLeft};
}

// The whole window offscreen in the look it starts with.
class WholeValues : public GpsFixture {
protected:
    void SetUp() override {
        GpsFixture::SetUp();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    // Checks one field and reports what it drew the value in and the room
    // left beside it (logical pixels, then the picture's own).
    void ExpectWhole(const char* what, const Drawn& field) {
        SCOPED_TRACE(what);
        const QImage shot = field.host->grab().toImage();
        EXPECT_TRUE(
            ShowsWhole(shot, field.area, field.font, field.colour, field.text, field.alignment))
            << "\"" << Str(field.text) << "\" in " << Str(QFontInfo(field.font).family()) << " "
            << QFontInfo(field.font).pixelSize() << " px";
        const qreal ratio = shot.devicePixelRatio();
        // The last value of each field stays as a picture for the eye.
        const QString folder = QStringLiteral(ZORV_BUILD_DIR "/screenshots/fields");
        QDir().mkpath(folder);
        shot.copy(QRectF(QRectF(field.area).topLeft() * ratio, QRectF(field.area).size() * ratio)
                      .toAlignedRect()
                      .adjusted(-4, -4, 4, 4))
            .save(
                QStringLiteral("%1/%2@%3x.png").arg(folder, QString::fromLatin1(what)).arg(ratio));
        const TTextExtent needed = MeasureText(field.font, field.text, field.host);
        std::printf("[ field    ] %-28s | %-30s | %s %d px | room %.1f px (x%.0f)\n", what,
                    Str(field.text.trimmed()).c_str(), Str(QFontInfo(field.font).family()).c_str(),
                    QFontInfo(field.font).pixelSize(), field.area.width() - needed.Width, ratio);
    }

    void Reply(const std::string& reply) { form->ProcessCatReply(reply); }
    void Sentence(const std::string& sentence) {
        if (sentence.rfind("$GPGGA", 0) == 0)
            form->ProcessGPGGA_Sentence(sentence);
        else
            form->ProcessGPRMC_Sentence(sentence);
    }
};

TEST_F(WholeValues, FrequenciesUpTo470MegahertzInBothVfos) {
    const struct {
        const char* value;
        const char* shown;
    } rows[] = {
        {"001840000;", "1.840.000"},
        {"014074000;", "14.074.000"},
        {"144174000;", "144.174.000"},
        {"432100000;", "432.100.000"},
        // The top of the supported radios' range.
        {"470000000;", "470.000.000"},
    };
    for (const auto& row : rows) {
        Reply(std::string("FA") + row.value);
        Reply(std::string("FB") + row.value);
        EXPECT_EQ(Str(form->VFO_A_Field->text()), row.shown);
        EXPECT_EQ(Str(form->VFO_B_Field->text()), row.shown);
        ExpectWhole("VFO A", OfLabel(form->VFO_A_Field));
        ExpectWhole("VFO B", OfLabel(form->VFO_B_Field));
    }
    // The captions stay the replies' digits; only their drawing fits.
    EXPECT_EQ(form->VFO_A_Field->geometry(), QRect(14, 14, 225, 49));
    EXPECT_EQ(form->VFO_B_Field->geometry(), QRect(262, 32, 145, 25));
}

TEST_F(WholeValues, GridSquareInItsThreePlaces) {
    OpenGpsPort(); // shows the grid-square box
    const Locator widest = WidestLocator(form->GridLabel->font());
    struct Row {
        const char* what;
        std::vector<std::string> sentences;
        QString grid;
    };
    const Row rows[] = {
        {"widest grid square", {RmcAt(widest.latitude, widest.longitude)}, widest.text},
        {"a position out of range", {RmcAt(95, 11.5167)}, QStringLiteral("ERROR")},
        {"no position after a fix",
         {RmcAt(48.1173, 11.5167), NmeaWithChecksum("GPRMC,123519.00,V,,,,,,,090324,,,N")},
         QStringLiteral("Unknown")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const std::string& sentence : row.sentences)
            Sentence(sentence);
        ASSERT_EQ(Str(form->GridLabel->text()), Str(row.grid));
        ASSERT_EQ(Str(form->MyGridEdit->Text()), Str(row.grid));
        ASSERT_EQ(Str(form->LogbookGridEdit->Text()), Str(row.grid));
        ExpectWhole("GridLabel", OfLabel(form->GridLabel));
        EXPECT_LE(form->GridLabel->geometry().right(), form->GridSqGroup->contentsRect().right());
        ExpectWhole("MyGridEdit", OfEdit(form->MyGridEdit));
        ExpectWhole("LogbookGridEdit", OfEdit(form->LogbookGridEdit));
        form->GridEdit->SetText(row.grid); // the looked-up station's square
        ExpectWhole("GridEdit", OfEdit(form->GridEdit));
    }
}

TEST_F(WholeValues, PositionsWithSignAndEveryDecimal) {
    form->PageControl1->setCurrentWidget(form->Setup);
    Sentence(RmcAt(-89.9999, -179.9999));
    EXPECT_TRUE(form->MyLongitudeEdit->Text().startsWith("-179.99"));
    ExpectWhole("MyLatitudeEdit", OfEdit(form->MyLatitudeEdit));
    ExpectWhole("MyLongitudeEdit", OfEdit(form->MyLongitudeEdit));
    // A double-clicked point: fifteen significant digits, or an exponent
    // right beside the equator or the meridian.
    form->PageControl1->setCurrentWidget(form->Maps);
    const std::pair<double, double> points[] = {{-89.9999999999999, -179.999999999999},
                                                {-1.23456789012345e-5, -1.23456789012345e-5}};
    for (const auto& [latitude, longitude] : points) {
        form->LatEdit->SetText(QString::fromStdString(FloatToStr(latitude, '.')));
        form->LonEdit->SetText(QString::fromStdString(FloatToStr(longitude, '.')));
        ExpectWhole("LatEdit", OfEdit(form->LatEdit));
        ExpectWhole("LonEdit", OfEdit(form->LonEdit));
    }
}

TEST_F(WholeValues, ClockAndGpsTimeLabels) {
    OpenGpsPort(); // shows the GPS time label
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    // The time made of the widest digit each place can hold.
    const QFont face = form->UtcTimeLabel->font();
    auto digit = [&](const char* choices) { return Widest(face, QString::fromLatin1(choices)); };
    const int hour = QString(digit("01")).toInt() * 10 + QString(digit("0123456789")).toInt();
    const int minute = QString(digit("012345")).toInt() * 10 + QString(digit("0123456789")).toInt();
    const int ms = QString(digit("0123456789")).toInt() * 111;
    clock.utc = MakeSystemTime(2025, 3, 2, hour, minute, minute, ms);
    clock.local = clock.utc;
    form->UpdateClockLabels();
    ExpectWhole("UtcTimeLabel", OfLabel(form->UtcTimeLabel));
    ExpectWhole("LclTimeLabel", OfLabel(form->LclTimeLabel));

    // The GPS time, and the widest text a damaged time field gives.
    for (const char* time : {"235959.99", "2x5y5z.w9"}) {
        Sentence(NmeaWithChecksum(GgaBody(time)));
        EXPECT_TRUE(form->GpsTimeLabel->text().startsWith("GPS: "));
        ExpectWhole("GpsTimeLabel", OfLabel(form->GpsTimeLabel));
    }
    // No time: the sentence follows on the same line and cannot fit; the
    // time and "UNLOCKED." stay in view, the rest is in the tooltip.
    const std::string unlocked = "$GPGGA,,,,,,0,00,99.99,,,,,,*48";
    Sentence(unlocked);
    auto* label = static_cast<TLabel*>(form->GpsTimeLabel);
    EXPECT_EQ(Str(label->text()), "GPS: 00:00:00.000 UNLOCKED." + unlocked);
    EXPECT_TRUE(label->DrawnText().Text.startsWith("GPS: 00:00:00.000 UNLOCKED."))
        << Str(label->DrawnText().Text);
    ExpectWhole("GpsTimeLabel UNLOCKED", OfLabel(label));
    EXPECT_FALSE(label->ElidedToolTip().isEmpty());
}

TEST_F(WholeValues, MeterReadOutsAtTheirLargestReadings) {
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    form->MeterSelCombo->setCurrentIndex(5);
    for (const char* reply : {"RM5999;", "RM7999;", "RM6999;", "RM8999;"})
        Reply(reply);
    EXPECT_EQ(Str(form->MeterValEdit->Text()), "999");
    ExpectWhole("MeterValEdit", OfEdit(form->MeterValEdit));

    // Seven-segment cells: every lit segment inside the frame, one group of
    // lit columns for each digit.
    const QColor lime(0, 255, 0);
    auto lit = [](QColor c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; };
    for (TVrDigitGroup* group : {form->PwrDigitGrp, form->IddDigitGroup}) {
        SCOPED_TRACE(Str(group->objectName()));
        const QImage shot = group->grab().toImage();
        const QRect inside = group->rect().adjusted(1, 1, -1, -1);
        const TInk ink = FindInk(shot, group->rect(), lit);
        ASSERT_FALSE(ink.Box.isNull());
        const qreal ratio = shot.devicePixelRatio();
        EXPECT_TRUE(QRectF(inside.topLeft() * ratio, inside.size() * ratio).contains(ink.Box))
            << "lit segments reach the frame";
        EXPECT_EQ(ink.Runs, int(group->DisplayText().size())) << Str(group->DisplayText());
        std::printf("[ field    ] %-28s | %-30s | segments | room %.1f px (x%.0f)\n",
                    Str(group->objectName()).c_str(), Str(group->DisplayText()).c_str(),
                    (shot.width() - ink.Box.width()) / ratio, ratio);
    }
    EXPECT_EQ(Str(form->PwrDigitGrp->DisplayText()), "2558"); // beyond the three digits

    for (TAdvSmoothGauge* gauge : {form->SWR_Gauge, form->VDD_Gauge}) {
        const QRect window = gauge->ValueWindow().toAlignedRect().adjusted(2, 2, -2, -2);
        ExpectWhole(gauge->objectName().toLatin1().constData(),
                    {gauge, window, gauge->ValueFont(), lime, gauge->ValueText(), Qt::AlignCenter});
    }
}

// The two ports of one dual adapter differ only near the end of their names:
// each panel shortens the name from its start, so the two draw differently,
// with the words around the name whole.
TEST_F(WholeValues, StatusPanelsTellPortsOfOneAdapterApart) {
    QTemporaryDir folder;
    const QString byId = QStringLiteral(
        "usb-Silicon_Labs_CP2105_Dual_USB_to_UART_Bridge_Controller_0123ABCD-if0%1-port0");
    Pty radio;
    gps = std::make_unique<Pty>();
    for (int port : {0, 1}) {
        ASSERT_TRUE(QFile::link(radio.SlavePath(), folder.filePath(byId.arg(port))));
        ASSERT_TRUE(QFile::link(gps->SlavePath(), folder.filePath("gps-" + byId.arg(port))));
    }
    const QList<QLabel*> panels = form->StatusBar1->findChildren<QLabel*>();
    const struct {
        const char* what;
        int panel;
        QString head;
        std::function<void(const QString&)> open;
        std::function<void()> close;
    } rows[] = {
        {"status panel 0", 0, "YAESU: ",
         [&](const QString& name) {
             form->SerialComPortCombo->setEditText(folder.filePath(name));
             form->BaudRateCombo->setCurrentIndex(br38400);
             form->OpenCatPort();
         },
         [&] { form->SerialResetButtonClick(); }},
        {"status panel 1", 1, "GPS: ",
         [&](const QString& name) {
             form->GpsSerPortCombo->setEditText(folder.filePath("gps-" + name));
             form->GpsSerPortComboChange();
         },
         [&] { form->GpsSerResetButtonClick(); }},
    };
    for (const auto& row : rows) {
        auto* panel = static_cast<TLabel*>(panels.at(row.panel));
        QStringList drawnTexts;
        for (int port : {0, 1}) {
            row.open(byId.arg(port));
            SCOPED_TRACE(Str(panel->text()));
            // The text is the one the port's state gives; only its drawing is short.
            EXPECT_TRUE(panel->text().endsWith(byId.arg(port) + " Active"));
            EXPECT_EQ(panel->width(), 150);
            const QString drawn = panel->DrawnText().Text;
            EXPECT_TRUE(drawn.startsWith(row.head + QChar(0x2026))) << Str(drawn);
            EXPECT_TRUE(drawn.endsWith(QStringLiteral("%1-port0 Active").arg(port))) << Str(drawn);
            ExpectWhole(row.what, OfLabel(panel));
            EXPECT_EQ(panel->ElidedToolTip(), PlainTextToolTip(panel->text()));
            drawnTexts << drawn;
            row.close();
        }
        EXPECT_NE(drawnTexts[0], drawnTexts[1]);
    }
    // A text that fits is drawn as it is, with no tooltip.
    auto* count = static_cast<TLabel*>(panels.at(3));
    EXPECT_EQ(count->DrawnText().Text, count->text());
    EXPECT_TRUE(count->ElidedToolTip().isEmpty());
}

// The check above sees a cut: a value too wide for a plain label.
TEST_F(WholeValues, CheckSeesACutGlyph) {
    QLabel narrow(QStringLiteral("470.000.000"), form->AdvPanel1);
    narrow.setFont(form->VFO_A_Field->font());
    narrow.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette lime = narrow.palette();
    lime.setColor(QPalette::WindowText, QColor(0, 255, 0));
    narrow.setPalette(lime);
    narrow.setGeometry(14, 14, 150, 49);
    narrow.show();
    const QImage shot = form->AdvPanel1->grab().toImage();
    EXPECT_FALSE(ShowsWhole(shot, narrow.geometry(), narrow.font(), QColor(0, 255, 0),
                            narrow.text(), narrow.alignment()));
}

// The same fields at twice the pixel density, as on a screen scaled to 200 %.
TEST(WholeValuesAtDoubleScale, EveryFieldAgain) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "this process is the scaled one";
    const ChildRun scaled = RunThisProgram(QStringLiteral("WholeValues.*"),
                                           {{"QT_SCALE_FACTOR", QStringLiteral("2")}}, 180000);
    ASSERT_TRUE(scaled.finished);
    const QString output = QString::fromLocal8Bit(scaled.output);
    EXPECT_EQ(scaled.exitCode, 0) << Str(output);
    EXPECT_TRUE(output.contains("(x2)")) << Str(output);
}

} // namespace
