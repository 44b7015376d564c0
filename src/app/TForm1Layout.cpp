// The main window's design: every control with its name, place, caption and
// initial state. Behaviour lives with the handlers; this file only builds.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "app/Anchors.h"
#include "app/ComboBox.h"
#include "app/TForm1.h"
#include "app/WindowDesign.h"
#include "platform/controls/AdvPanel.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/controls/SaveDialog.h"
#include "platform/controls/Shape.h"
#include "platform/controls/StatusBar.h"
#include "platform/instruments/AdvSmoothGauge.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/instruments/VrDigitGroup.h"
#include "platform/instruments/VrLevelBar.h"
#include "platform/instruments/VrMeter.h"
#include "platform/instruments/VrPowerButton.h"
#include "platform/map/Geocoding.h"
#include "platform/map/OpenLayers.h"
#include "platform/serial/VaComm.h"
#include "platform/system/Timer.h"
#include "platform/system/VersionInfo.h"

namespace {

// Builds a font sized in pixels rather than points, so each control's text matches the pixel sizes
// of the design whatever the screen's DPI. The style hint tells Qt what kind of face to use in
// place of a missing family; for example, ClockFont asks for TypeWriter so that a fixed-pitch face
// is used.
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false,
                QFont::StyleHint hint = QFont::SansSerif) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The clock read-outs' face; any fixed-pitch face stands in where it is missing.
QFont ClockFont() {
    return PixelFont("OCR A Extended", 16, false, false, QFont::TypeWriter);
}

// Sets the object name that findChild and the tests look controls up by. The same pointer comes
// back with its own type, so calls can chain on it.
template <class W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Names the widget, then places it in its parent's coordinates. The QRect reads left, top, width,
// height.
template <class W> W* Placed(W* widget, const char* name, const QRect& place) {
    Named(widget, name)->setGeometry(place);
    return widget;
}

// Text at the top left, as the design toolkit's labels have it: a text that
// ends in a line break (the clock labels' does) would otherwise be centred
// as two lines and lose the top of its first.
TLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                  TTextFit fit = TTextFit::Clip) {
    auto* label = Placed(new TLabel(text, parent), name, place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Unless a caller asks for another fit, a text that outgrows the rectangle is clipped. Shrink
    // and ElideRight are chosen below only for read-outs that must stay readable.
    label->SetTextFit(fit);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QRect& place) {
    return Placed(new QPushButton(text, parent), name, place);
}

// Check boxes take no design width. Each one is at least 97 px wide, or wider when its caption's
// size hint needs more, and always 19 px tall. For example, a caption whose hint is 80 px gets 97.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* box = Named(new QCheckBox(text, parent), name);
    box->setGeometry(QRect(at, QSize(std::max(97, box->sizeHint().width()), 19)));
    return box;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, const QRect& place) {
    return Placed(new QGroupBox(title, parent), name, place);
}

// The label's side is set before the label and the geometry, and the initial text comes last. With
// no text given, the edit starts empty.
TLabeledEdit* MakeEdit(QWidget* parent, const char* name, const QString& label, const QRect& place,
                       TLabeledEdit::TLabelPosition position, const QString& text = QString()) {
    auto* edit = Named(new TLabeledEdit(parent), name);
    edit->SetLabelPosition(position);
    edit->SetLabelText(label);
    edit->setGeometry(place);
    edit->SetText(text);
    return edit;
}

// Editable combos take typed text, such as port names or a rate name like "br4800". Non-editable
// ones, like the meter selector, allow list entries only.
TComboBox* MakeCombo(QWidget* parent, const char* name, const QRect& place, bool editable) {
    auto* combo = Placed(new TComboBox(parent), name, place);
    combo->SetEditable(editable);
    return combo;
}

// Entries follow VaBaudrateNames in order, so an entry's index is the rate's enum value. This is
// why setCurrentIndex(br4800) below selects the matching name.
QStringList BaudNames() {
    QStringList names;
    for (const char* name : VaBaudrateNames)
        names << QString::fromLatin1(name);
    return names;
}

// The controls both serial port groups share, in the same places: the port
// name with its "RESET" beside it, and the baud list (the rates' names, index
// = value) below.
struct PortGroupControls {
    TComboBox* Port;
    QPushButton* Reset;
    TComboBox* Baud;
};
// Builds the shared port controls inside the given group at fixed places. Only the object names
// and the baud combo's width differ between the CAT and GPS groups, 143 and 110 px.
PortGroupControls MakePortGroupControls(QGroupBox* group, const char* portName,
                                        const char* resetName, const char* baudName,
                                        const char* labelPrefix, int baudWidth) {
    const QString prefix = QString::fromLatin1(labelPrefix);
    PortGroupControls c;
    // The label's name is built from the prefix, for example "Cat" + "PortLabel" gives
    // "CatPortLabel". The temporary Latin-1 buffer lives until the end of this statement, and
    // Named copies it into a QString before then.
    MakeLabel(group, (prefix + "PortLabel").toLatin1().constData(), QStringLiteral("Serial Port:"),
              {8, 26, 66, 17});
    c.Port = MakeCombo(group, portName, {75, 23, 88, 23}, true);
    // The port combo starts with no entry and only the "<sel port>" text.
    c.Port->setEditText(QStringLiteral("<sel port>"));
    c.Reset = MakeButton(group, resetName, QStringLiteral("RESET"), {168, 22, 50, 25});
    // RESET starts disabled.
    c.Reset->setEnabled(false);
    MakeLabel(group, (prefix + "BaudLabel").toLatin1().constData(), QStringLiteral("Baud:"),
              {8, 56, 66, 17});
    c.Baud = MakeCombo(group, baudName, {75, 53, baudWidth, 23}, true);
    c.Baud->addItems(BaudNames());
    return c;
}

// The meter's range is set before its caption. The ranges below differ per meter, for example
// 0..125 for PWR and 0..25 for ALC.
TVrMeter* MakeMeter(QWidget* parent, const char* name, const QRect& place, int min, int max,
                    const QString& caption) {
    auto* meter = Placed(new TVrMeter(parent), name, place);
    meter->SetMinValue(min);
    meter->SetMaxValue(max);
    meter->SetCaption(caption);
    return meter;
}

// Sets how many digits the group shows and how many of them fall after the point. For example,
// CompDigitGrp shows 3 digits, all 3 of them decimals.
TVrDigitGroup* MakeDigits(QWidget* parent, const char* name, const QRect& place, int digits,
                          int decimals) {
    auto* group = Placed(new TVrDigitGroup(parent), name, place);
    group->SetDigits(digits);
    group->SetDecimals(decimals);
    return group;
}

// The gauge starts at its minimum value, so a dial whose range does not start at zero rests at its
// low end. The SWR dial starts at 1 and VDD at 10.
TAdvSmoothGauge* MakeGauge(QWidget* parent, const char* name, const QRect& place, double min,
                           double max, const QString& dialText, const QString& format,
                           int divisions) {
    auto* gauge = Placed(new TAdvSmoothGauge(parent), name, place);
    gauge->SetMinimumValue(min);
    gauge->SetMaximumValue(max);
    gauge->SetValue(min);
    gauge->SetDialText(dialText);
    gauge->SetValueFormat(format);
    gauge->SetDivisions(divisions);
    return gauge;
}

// The interval is set before the timer is enabled, so an enabled timer starts with its design
// interval.
TTimer* MakeTimer(QObject* owner, const char* name, bool enabled, int interval) {
    auto* timer = Named(new TTimer(owner), name);
    timer->SetInterval(interval);
    timer->SetEnabled(enabled);
    return timer;
}

// The S-meter's printed scale above the bar: S units up to S9 over the first
// half, then dB over S9.
struct ScaleMark {
    const char* text;
    double at; // fraction of the bar's length
    bool overS9;
};
// The S marks sit every 0.1 of the bar up to S9 at 0.5. The three dB marks split the second half
// into equal sixths: 0.5, then 2/3, 5/6 and 1.0.
constexpr ScaleMark SMeterScale[] = {
    {"S", 0.0, false},         {"1", 0.1, false},         {"3", 0.2, false},
    {"5", 0.3, false},         {"7", 0.4, false},         {"9", 0.5, false},
    {"+20 dB", 2.0 / 3, true}, {"+40 dB", 5.0 / 6, true}, {"+60 dB", 1.0, true},
};

// User-button family, design values by member.
struct UserMemberDesign {
    const char* button;
    const char* buttonCaption;
    const char* box;
    const char* boxCaption;
    const char* captionEdit;
    const char* captionText;
    const char* commandEdit;
    const char* commandLabel;
    const char* commandText;
};
// Index i describes user button i+1. The command texts are the command edits' initial contents,
// each ending in ';'. The first member starts with an empty command.
constexpr UserMemberDesign UserMembers[] = {
    {"User1_Button", "USR 1", "Usr1_CheckBox", "Show USR 1", "Usr1_ButtonCaptionEdit", "USER 1",
     "Usr1_ButtonCommandEdit", "User 1 - CAT Cmds:", ""},
    {"User2_Button", "USR 2", "Usr2_CheckBox", "Show USR 2", "Usr2_ButtonCaptionEdit", "QRP",
     "Usr2_ButtonCommandEdit", "User 2 - CAT Cmds:", "PC005;"},
    {"User3_Button", "USR 3", "Usr3_CheckBox", "Show USR 3", "Usr3_ButtonCaptionEdit", "Med Pwr",
     "Usr3_ButtonCommandEdit", "User 3 - CAT Cmds:", "PC050;"},
    {"User4_Button", "USR 4", "Usr4_CheckBox", "Show USR 4", "Usr4_ButtonCaptionEdit", "Night View",
     "Usr4_ButtonCommandEdit", "User 4 - CAT Cmds:", "DA06060606;"},
    {"User5_Button", "USR 5", "Usr5_CheckBox", "Show USR 5", "Usr5_ButtonCaptionEdit", "Day View",
     "Usr5_ButtonCommandEdit", "User 5 - CAT Cmds:", "DA12121212;"},
};

// The lookup record's fields, one grid column each, in the binding's order.
constexpr const char* LookupFields[] = {"call",  "class", "expires", "status", "grid",   "lat",
                                        "lon",   "fname", "mi",      "name",   "suffix", "addr1",
                                        "addr2", "state", "zip",     "country"};

} // namespace

void TForm1::BuildLayout() {
    using WindowDesign::ClientSize;
    // "Form1" is the name the window itself is found by.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Simple Zorv"));
    // 12 px Segoe UI is the window's font. Children inherit it unless they set their own, as the
    // VFO, grid and record fields do below.
    setFont(PixelFont("Segoe UI", 12));

    // Every control above the tabs is a child of this central widget. TAnchors is given the window
    // as its parent and records the edge rules set at the end of this method.
    auto* client = Named(new QWidget(this), "ClientArea");
    setCentralWidget(client);
    auto* anchors = new TAnchors(this);

    // ---- above the tabs ------------------------------------------------------
    PwrButton = Placed(new TVrPowerButton(client), "PwrButton", {8, 8, 125, 25});
    PwrButton->SetCaption(QStringLiteral("Radio Power"));
    // The power button's low palette colour is black and its high one is green.
    PwrButton->SetPaletteLow(Qt::black);
    PwrButton->SetPaletteHigh(QColor(0, 255, 0));

    LabeledEdit2 = MakeEdit(client, "LabeledEdit2", QStringLiteral("LabeledEdit2"),
                            {8, 49, 185, 23}, TLabeledEdit::lpAbove, QStringLiteral("ABC"));
    // LabeledEdit2 and Button2 exist with their names and places but are hidden.
    LabeledEdit2->setVisible(false);
    Button2 = MakeButton(client, "Button2", QStringLiteral("Button2"), {199, 48, 75, 25});
    Button2->setVisible(false);

    AdvPanel1 = Placed(new TAdvPanel(client), "AdvPanel1", {281, 21, 421, 77});
    // Every frequency shows whole, up to 470 MHz, whatever face stands in for
    // the design's.
    VFO_A_Field = MakeLabel(AdvPanel1, "VFO_A_Field", QStringLiteral("0.000.000"),
                            {14, 14, 225, 49}, TTextFit::Shrink);
    // VFO A's read-out is 40 px and VFO B's is 20 px italic. Both shrink rather than clip, as the
    // comment above says.
    VFO_A_Field->setFont(PixelFont("Segoe UI", 40));
    VFO_B_Field = MakeLabel(AdvPanel1, "VFO_B_Field", QStringLiteral("0.000.000"),
                            {262, 32, 145, 25}, TTextFit::Shrink);
    VFO_B_Field->setFont(PixelFont("Segoe UI", 20, false, true));
    // Both frequencies are right-aligned, so their last digits line up, and drawn in green through
    // the WindowText palette role.
    for (QLabel* vfo : {VFO_A_Field, VFO_B_Field}) {
        vfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette lime = vfo->palette();
        lime.setColor(QPalette::WindowText, QColor(0, 255, 0));
        vfo->setPalette(lime);
    }

    GridSqGroup =
        MakeGroup(client, "GridSqGroup", QStringLiteral("GRID SQUARE"), {874, 29, 170, 66});
    GridSqGroup->setFont(PixelFont("Tahoma", 11, true));
    // Sized to its caption, but never past the box's frame: a caption wider
    // than that ("Unknown" in a wide face) is drawn smaller.
    GridLabel = MakeLabel(GridSqGroup, "GridLabel", QString(), {25, 20, 0, 0}, TTextFit::Shrink);
    GridLabel->setFont(PixelFont("Tahoma", 32));
    // Polishing first applies the style, so contentsRect includes the group's real frame and title
    // before the label's width cap is worked out from it.
    GridSqGroup->ensurePolished();
    // The cap runs from the label's left edge to the group's inner right edge. For example, an
    // inner right of 160 with the label at x=25 gives 160+1−25 = 136 px.
    GridLabel->setMaximumWidth(GridSqGroup->contentsRect().right() + 1 - GridLabel->x());
    // adjustSize fits the label to its text, which is empty here, within that cap. When a caption
    // arrives later, its width is still bounded by the same maximum.
    GridLabel->adjustSize();
    // The grid box starts hidden.
    GridSqGroup->setVisible(false);

    PageControl1 = Placed(new QTabWidget(client), "PageControl1", {8, 104, 1036, 453});
    // The tabs sit below the pages.
    PageControl1->setTabPosition(QTabWidget::South);
    // The pages are created without a parent. addTab reparents each one into PageControl1, and the
    // tab order is the order of these calls.
    TabSheet1 = Named(new QWidget, "TabSheet1");
    Setup = Named(new QWidget, "Setup");
    Terminal = Named(new QWidget, "Terminal");
    LogInfo = Named(new QWidget, "LogInfo");
    Maps = Named(new QWidget, "Maps");
    PageControl1->addTab(TabSheet1, QStringLiteral("Meters"));
    PageControl1->addTab(Setup, QStringLiteral("Setup"));
    PageControl1->addTab(Terminal, QStringLiteral("Terminal"));
    PageControl1->addTab(LogInfo, QStringLiteral("Log Info"));
    PageControl1->addTab(Maps, QStringLiteral("Maps"));
    // The Meters page is the one shown at start.
    PageControl1->setCurrentWidget(TabSheet1);

    // Pointers to the five member fields let one loop create and store all the buttons.
    TAdvSmoothToggleButton** userButtons[] = {&User1_Button, &User2_Button, &User3_Button,
                                              &User4_Button, &User5_Button};
    for (int i = 0; i < 5; ++i) {
        // Each button's x is 188 + 131·i, giving 188, 319, 450, 581 and 712: 125 px buttons with 6
        // px gaps, all on the row at y=568 below the tabs.
        auto* button = Placed(new TAdvSmoothToggleButton(client), UserMembers[i].button,
                              {188 + 131 * i, 568, 125, 30});
        button->SetCaption(QString::fromLatin1(UserMembers[i].buttonCaption));
        // All five user buttons start hidden.
        button->setVisible(false);
        *userButtons[i] = button;
    }

    StatusBar1 = Named(new TStatusBar(this), "StatusBar1");
    setStatusBar(StatusBar1);
    // The status bar's height is fixed from the design values rather than from the style.
    StatusBar1->setFixedHeight(WindowDesign::StatusBarHeight);
    // Four panels are added left to right, at 150, 150, 250 and 150 px, each with its initial
    // caption.
    StatusBar1->AddPanel(150, QStringLiteral("Yaesu: Inactive"));
    StatusBar1->AddPanel(150, QStringLiteral("GPS: Inactive"));
    StatusBar1->AddPanel(250, QStringLiteral("Time Sync Status"));
    StatusBar1->AddPanel(150, QStringLiteral("Time Sync Count"));

    // ---- "Meters" --------------------------------------------------------------
    QWidget* meters = TabSheet1;
    const QRect bar(24, 30, 520, 26);
    for (const ScaleMark& mark : SMeterScale) {
        auto* label = new TLabel(QString::fromLatin1(mark.text), meters);
        label->setObjectName(QStringLiteral("SMeterScale_") + QString::fromLatin1(mark.text));
        label->adjustSize();
        // Each scale label is centred over its fraction of the bar. For example, "9" at 0.5
        // centres at 24 + 0.5·520 = 284.
        const int centre = bar.left() + int(mark.at * bar.width());
        // The clamp keeps each label within 8 px of either end of the bar. bar.right() is 543, so
        // "+60 dB" (centred at 544) is pushed left until its right edge is at 551.
        int left = std::clamp(centre - label->width() / 2, bar.left() - 8,
                              bar.right() + 8 - label->width());
        // Each label sits 2 px above the bar's top.
        label->move(left, bar.top() - label->height() - 2);
        // The marks above S9 are drawn in red.
        if (mark.overS9) {
            QPalette red = label->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            label->setPalette(red);
        }
    }
    VrLevelBar1 = Placed(new TVrLevelBar(meters), "VrLevelBar1", bar);
    VrLevelBar1->SetMinValue(0);
    // The level bar spans 0..255.
    VrLevelBar1->SetMaxValue(255);
    VrLevelBar1->SetPeakDelay(2000);
    VrLevelBar1->SetPeakSpeed(1);

    // The clock labels start with sample times. Local and UTC shrink to fit, while the GPS line
    // elides on the right.
    LclTimeLabel = MakeLabel(meters, "LclTimeLabel", QStringLiteral("LCL:  12:34:56.789"),
                             {620, 8, 300, 22}, TTextFit::Shrink);
    UtcTimeLabel = MakeLabel(meters, "UtcTimeLabel", QStringLiteral("UTC:  12:34:56.789"),
                             {620, 32, 300, 22}, TTextFit::Shrink);
    // A sentence without a time follows "UNLOCKED." on the same line; the
    // time and that word are what the operator reads, the sentence is in the
    // log (and the label's tooltip).
    GpsTimeLabel = MakeLabel(meters, "GpsTimeLabel", QStringLiteral("GPS: <unlocked>"),
                             {620, 56, 400, 22}, TTextFit::ElideRight);
    for (QLabel* clock : {LclTimeLabel, UtcTimeLabel, GpsTimeLabel})
        clock->setFont(ClockFont());
    // The GPS time line starts hidden.
    GpsTimeLabel->setVisible(false);

    PO_Meter = MakeMeter(meters, "PO_Meter", {16, 90, 176, 128}, 0, 125, QStringLiteral("PWR"));
    ALC_Meter = MakeMeter(meters, "ALC_Meter", {204, 90, 176, 128}, 0, 25, QStringLiteral("ALC"));
    COMP_Meter =
        MakeMeter(meters, "COMP_Meter", {392, 90, 176, 128}, 0, 25, QStringLiteral("COMP"));
    IDD_Meter =
        MakeMeter(meters, "IDD_Meter", {580, 90, 176, 128}, 0, 25, QStringLiteral("Drain Current"));
    VDD_Meter =
        MakeMeter(meters, "VDD_Meter", {392, 226, 176, 128}, 100, 180, QStringLiteral("VDD x 10"));
    // Going by the caption "VDD x 10", the meter works in tenths, so 134 on the 100..180 scale
    // reads 13.4. This meter starts hidden.
    VDD_Meter->SetPosition(134);
    VDD_Meter->setVisible(false);

    // The four visible meters each get a digit read-out below them. ALC, COMP and VDD's read-outs
    // are hidden, and VDD's has one decimal and no leading zero.
    PwrDigitGrp = MakeDigits(meters, "PwrDigitGrp", {54, 226, 100, 40}, 3, 0);
    AlcDigitGrp = MakeDigits(meters, "AlcDigitGrp", {242, 226, 100, 40}, 3, 0);
    CompDigitGrp = MakeDigits(meters, "CompDigitGrp", {430, 226, 100, 40}, 3, 3);
    IddDigitGroup = MakeDigits(meters, "IddDigitGroup", {618, 226, 100, 40}, 3, 0);
    VddDigitGrp = MakeDigits(meters, "VddDigitGrp", {580, 226, 100, 40}, 3, 1);
    VddDigitGrp->SetLeadingZero(false);
    for (QWidget* hidden : {(QWidget*)AlcDigitGrp, (QWidget*)CompDigitGrp, (QWidget*)VddDigitGrp})
        hidden->setVisible(false);

    // SWR spans 1 to 4.5 in 7 divisions, 0.5 per division. VDD spans 10 to 18 in 8 divisions, 1
    // per division.
    SWR_Gauge = MakeGauge(meters, "SWR_Gauge", {790, 84, 170, 160}, 1, 4.5, QStringLiteral("SWR"),
                          QStringLiteral("000.00"), 7);
    VDD_Gauge = MakeGauge(meters, "VDD_Gauge", {790, 250, 170, 160}, 10, 18, QStringLiteral("VDD"),
                          QStringLiteral("00.0"), 8);
    VDD_Gauge->SetUnlimitedValue(true);
    VDD_Gauge->SetUnlimitedDisplayValue(true);
    // The VDD dial's colour bands are yellow below 12.4, green from 12.4 to 14.4, and dark red
    // from 14.4 up to 18.
    VDD_Gauge->SetSections(
        {{10, 12.4, Qt::yellow}, {12.4, 14.4, QColor(0, 128, 0)}, {14.4, 18, QColor(128, 0, 0)}});

    MakeLabel(meters, "MeterSelLabel", QStringLiteral("Meter Select:"), {16, 300, 176, 16});
    // The selector is not editable. Each entry's leading digit matches its index 0..8, and the
    // index starts at 0.
    MeterSelCombo = MakeCombo(meters, "MeterSelCombo", {16, 318, 176, 23}, false);
    MeterSelCombo->addItems({"0 - Front Panel", "1 - S-Meter", "2 - Front Panel (again)",
                             "3 - COMP", "4 - ALC", "5 - Power Out", "6 - SWR", "7 - Idd",
                             "8 - VDD"});
    MeterSelCombo->setCurrentIndex(0);
    // The meter value edit is read-only and numbers-only, a display rather than an input.
    MeterValEdit = MakeEdit(meters, "MeterValEdit", QStringLiteral("Meter Val:"),
                            {204, 318, 80, 23}, TLabeledEdit::lpAbove);
    MeterValEdit->setReadOnly(true);
    MeterValEdit->SetNumbersOnly(true);

    // ---- "Setup" ---------------------------------------------------------------
    GroupBox9 = MakeGroup(Setup, "GroupBox9", QStringLiteral("My Information:"), {13, 3, 439, 150});
    // Labels are on the left. The edits' left edges line up at x=100 in the first column and x=300
    // in the second.
    LogBookMyCallEdit = MakeEdit(GroupBox9, "LogBookMyCallEdit", QStringLiteral("Station Call:"),
                                 {100, 22, 98, 23}, TLabeledEdit::lpLeft);
    OperatorEdit = MakeEdit(GroupBox9, "OperatorEdit", QStringLiteral("Operator Call:"),
                            {100, 52, 98, 23}, TLabeledEdit::lpLeft);
    RigEdit = MakeEdit(GroupBox9, "RigEdit", QStringLiteral("Rig:"), {100, 82, 98, 23},
                       TLabeledEdit::lpLeft);
    AntennaEdit = MakeEdit(GroupBox9, "AntennaEdit", QStringLiteral("Antenna:"), {100, 112, 98, 23},
                           TLabeledEdit::lpLeft);
    LogbookGridEdit = MakeEdit(GroupBox9, "LogbookGridEdit", QStringLiteral("My Grid:"),
                               {300, 22, 59, 23}, TLabeledEdit::lpLeft);
    MyStateEdit = MakeEdit(GroupBox9, "MyStateEdit", QStringLiteral("State:"), {300, 52, 59, 23},
                           TLabeledEdit::lpLeft);
    MyCountyEdit = MakeEdit(GroupBox9, "MyCountyEdit", QStringLiteral("County:"), {300, 82, 98, 23},
                            TLabeledEdit::lpLeft);

    GroupBox4 = MakeGroup(Setup, "GroupBox4", QStringLiteral("User Controls"), {13, 159, 439, 241});
    QCheckBox** userBoxes[] = {&Usr1_CheckBox, &Usr2_CheckBox, &Usr3_CheckBox, &Usr4_CheckBox,
                               &Usr5_CheckBox};
    TLabeledEdit** captionEdits[] = {&Usr1_ButtonCaptionEdit, &Usr2_ButtonCaptionEdit,
                                     &Usr3_ButtonCaptionEdit, &Usr4_ButtonCaptionEdit,
                                     &Usr5_ButtonCaptionEdit};
    TLabeledEdit** commandEdits[] = {&Usr1_ButtonCommandEdit, &Usr2_ButtonCommandEdit,
                                     &Usr3_ButtonCommandEdit, &Usr4_ButtonCommandEdit,
                                     &Usr5_ButtonCommandEdit};
    for (int i = 0; i < 5; ++i) {
        const UserMemberDesign& m = UserMembers[i];
        // Rows step 43 px: 36, 79, 122, 165 and 208. The last edit ends at 231, inside the group's
        // 241 px height.
        const int row = 36 + 43 * i; // the edits' top; their labels sit above
        *userBoxes[i] =
            MakeCheckBox(GroupBox4, m.box, QString::fromLatin1(m.boxCaption), {12, row + 2});
        *captionEdits[i] =
            MakeEdit(GroupBox4, m.captionEdit, QStringLiteral("Caption:"), {120, row, 110, 23},
                     TLabeledEdit::lpAbove, QString::fromLatin1(m.captionText));
        *commandEdits[i] = MakeEdit(GroupBox4, m.commandEdit, QString::fromLatin1(m.commandLabel),
                                    {244, row, 182, 23}, TLabeledEdit::lpAbove,
                                    QString::fromLatin1(m.commandText));
    }

    Label22 =
        MakeLabel(Setup, "Label22", QStringLiteral("Visual Theme Select:"), {479, 151, 130, 17});
    // The theme combo is editable and starts empty.
    cbxVclStyles = MakeCombo(Setup, "cbxVclStyles", {479, 172, 130, 23}, true);
    FormStyleCheckBox =
        MakeCheckBox(Setup, "FormStyleCheckBox", QStringLiteral("Keep Focus"), {488, 264});

    GroupBox6 =
        MakeGroup(Setup, "GroupBox6", QStringLiteral("Yaesu CAT Port:"), {632, 3, 225, 113});
    const PortGroupControls cat = MakePortGroupControls(
        GroupBox6, "SerialComPortCombo", "SerialResetButton", "BaudRateCombo", "Cat", 143);
    SerialComPortCombo = cat.Port;
    SerialResetButton = cat.Reset;
    BaudRateCombo = cat.Baud;
    // addItems on an empty combo selects entry 0, so the index is cleared first. The edit text is
    // set after that, because clearing the index also clears the text.
    BaudRateCombo->setCurrentIndex(-1); // text only: no entry is selected
    BaudRateCombo->setEditText(QStringLiteral("br4800"));
    FlowCtrlCheckBox =
        MakeCheckBox(GroupBox6, "FlowCtrlCheckBox", QStringLiteral("Flow Control"), {75, 84});

    GroupBox7 =
        MakeGroup(Setup, "GroupBox7", QStringLiteral("GPS Sync Port:"), {632, 136, 225, 265});
    const PortGroupControls gps = MakePortGroupControls(
        GroupBox7, "GpsSerPortCombo", "GpsSerResetButton", "GpsSerBaudRateCombo", "Gps", 110);
    GpsSerPortCombo = gps.Port;
    GpsSerResetButton = gps.Reset;
    GpsSerBaudRateCombo = gps.Baud;
    // The GPS rate is selected by index, which works because index equals the enum value. It
    // matches the rate GpsSerComm is given below.
    GpsSerBaudRateCombo->setCurrentIndex(br4800);
    // The GPS LED is a 15 px shape that starts white.
    GpsLED = Placed(new TShape(GroupBox7), "GpsLED", {197, 57, 15, 15});
    GpsLED->SetBrushColor(Qt::white);
    // 3600 seconds, per the tooltip, is one hour between syncs.
    SyncIntervalEdit = MakeEdit(GroupBox7, "SyncIntervalEdit", QStringLiteral("Sync Intvl:"),
                                {75, 84, 65, 23}, TLabeledEdit::lpLeft, QStringLiteral("3600"));
    SyncIntervalEdit->SetNumbersOnly(true);
    SyncIntervalEdit->setToolTip(QStringLiteral("Sync Interval in seconds."));
    SyncTimeCheckBox =
        MakeCheckBox(GroupBox7, "SyncTimeCheckBox", QStringLiteral("Sync GPS to PC"), {75, 114});
    MyLatitudeEdit = MakeEdit(GroupBox7, "MyLatitudeEdit", QStringLiteral("LAT:"),
                              {75, 142, 65, 23}, TLabeledEdit::lpLeft);
    MyLongitudeEdit = MakeEdit(GroupBox7, "MyLongitudeEdit", QStringLiteral("LON:"),
                               {75, 171, 65, 23}, TLabeledEdit::lpLeft);
    // The grid edit is 47 px tall for its 32 px font.
    MyGridEdit = MakeEdit(GroupBox7, "MyGridEdit", QStringLiteral("Grid:"), {75, 200, 142, 47},
                          TLabeledEdit::lpLeft);
    MyGridEdit->setFont(PixelFont("Tahoma", 32));
    // Latitude, longitude and grid are read-only, shown for the operator rather than typed.
    for (TLabeledEdit* position : {MyLatitudeEdit, MyLongitudeEdit, MyGridEdit})
        position->setReadOnly(true);

    // ---- "Terminal" ------------------------------------------------------------
    GroupBox13 = MakeGroup(Terminal, "GroupBox13", QStringLiteral("Debug"), {24, 27, 185, 136});
    // The two debug check boxes sit 23 px apart inside the Debug group.
    DbgYaesuLogCheckBox =
        MakeCheckBox(GroupBox13, "DbgYaesuLogCheckBox", QStringLiteral("Yaesu Serial"), {40, 32});
    DbgGpsLogCheckBox =
        MakeCheckBox(GroupBox13, "DbgGpsLogCheckBox", QStringLiteral("GPS Serial"), {40, 55});

    LabeledEdit1 = MakeEdit(Terminal, "LabeledEdit1", QStringLiteral("USER CAT COMMAND ENTRY:"),
                            {231, 52, 420, 25}, TLabeledEdit::lpAbove);
    Button1 = MakeButton(Terminal, "Button1", QStringLiteral("SEND CMD"), {660, 51, 100, 27});
    // Button1 is made the default button, so Enter presses it as SEND CMD.
    Button1->setDefault(true); // Enter in the window presses it (see eventFilter)

    CommLog = Placed(new TMemo(Terminal), "CommLog", {231, 91, 626, 270});
    // Both scroll bars are always shown, and lines wrap at the memo's width.
    CommLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CommLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CommLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The log's first line is its title.
    CommLog->LinesAdd(QStringLiteral("Simple Zorv Communications Log"));

    ClrMemoButton =
        MakeButton(Terminal, "ClrMemoButton", QStringLiteral("CLEAR LOG"), {231, 367, 250, 39});
    SaveLogButton =
        MakeButton(Terminal, "SaveLogButton", QStringLiteral("SAVE LOG"), {607, 367, 250, 39});
    // CLEAR LOG and SAVE LOG use 20 px text.
    for (QPushButton* button : {ClrMemoButton, SaveLogButton})
        button->setFont(PixelFont("Segoe UI", 20));

    RevGeoButton =
        MakeButton(Terminal, "RevGeoButton", QStringLiteral("Geocode"), {86, 376, 75, 25});
    // The Geocode button sits on the Terminal page and starts disabled.
    RevGeoButton->setEnabled(false);

    // ---- "Log Info" ------------------------------------------------------------
    DxCallEdit = MakeEdit(LogInfo, "DxCallEdit", QStringLiteral("DX CALL SIGN:"), {16, 24, 121, 40},
                          TLabeledEdit::lpAbove);
    // The call-sign edit uses 24 px text.
    DxCallEdit->setFont(PixelFont("Segoe UI", 24));
    Button3 = MakeButton(LogInfo, "Button3", QStringLiteral("Fetch Call Info"), {16, 70, 121, 25});
    struct RecordEdit {
        TLabeledEdit** field;
        const char* name;
        const char* label;
        QRect place;
        const char* text;
    };
    // Each entry names the field to fill, the object name, the label, the place and the initial
    // text. Sent and Rcvd both start at "59".
    const RecordEdit recordEdits[] = {
        {&SentEdit, "SentEdit", "Sent:", {160, 30, 41, 33}, "59"},
        {&RcvdEdit, "RcvdEdit", "Rcvd:", {207, 30, 41, 33}, "59"},
        {&GridEdit, "GridEdit", "GRID:", {260, 30, 85, 33}, ""},
        {&CommentsEdit, "CommentsEdit", "Comments:", {372, 30, 301, 33}, ""},
        {&FirstNameEdit, "FirstNameEdit", "First:", {16, 129, 121, 33}, ""},
        {&LastNameEdit, "LastNameEdit", "Last", {143, 129, 194, 33}, ""},
        {&CityEdit, "CityEdit", "City:", {396, 129, 167, 33}, ""},
        {&StateEdit, "StateEdit", "State:", {569, 129, 97, 33}, ""},
    };
    for (const RecordEdit& e : recordEdits) {
        *e.field = MakeEdit(LogInfo, e.name, QString::fromLatin1(e.label), e.place,
                            TLabeledEdit::lpAbove, QString::fromLatin1(e.text));
        (*e.field)->setFont(PixelFont("Segoe UI", 18));
        // The label keeps the window's font; only the text is large.
        (*e.field)->EditLabel()->setFont(font());
    }
    // DxCallEdit is built outside the table, so its label gets the same reset to the window's
    // font.
    DxCallEdit->EditLabel()->setFont(font());

    // The grid has one row and one column per lookup field, 16 in all, with each header taken from
    // the field's name.
    StringGrid1 = Placed(new QTableWidget(1, int(std::size(LookupFields)), LogInfo), "StringGrid1",
                         {16, 168, 1009, 89});
    StringGrid1->setFont(PixelFont("Segoe UI", 16));
    QStringList headers;
    for (const char* field : LookupFields)
        headers << QString::fromLatin1(field);
    StringGrid1->setHorizontalHeaderLabels(headers);
    // Hiding the vertical header leaves no row-number column.
    StringGrid1->verticalHeader()->setVisible(false); // no fixed column
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Every column starts 64 px wide, and the operator can drag it wider.
    for (int column = 0; column < StringGrid1->columnCount(); ++column)
        StringGrid1->setColumnWidth(column, 64);

    // ---- "Maps" ----------------------------------------------------------------
    auto* mapsLayout = new QVBoxLayout(Maps);
    mapsLayout->setContentsMargins(0, 0, 0, 0);
    mapsLayout->setSpacing(0);
    auto* panel = Named(new QFrame(Maps), "Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedHeight(41);
    Panel1 = panel;
    LatEdit = MakeEdit(Panel1, "LatEdit", QStringLiteral("LAT:"), {80, 12, 121, 23},
                       TLabeledEdit::lpLeft);
    LonEdit = MakeEdit(Panel1, "LonEdit", QStringLiteral("LON:"), {248, 12, 121, 23},
                       TLabeledEdit::lpLeft);
    auto* map = Named(new TTMSFNCOpenLayers(Maps), "TMSFNCOpenLayers1");
    map->setFrameShape(QFrame::StyledPanel);
    map->setAutoFillBackground(true);
    QPalette sea = map->palette();
    // The map's background is the colour of open water, with black text for messages drawn on it.
    sea.setColor(QPalette::Window, QColor(170, 211, 223)); // open water, as map tiles draw it
    sea.setColor(QPalette::WindowText, Qt::black);         // the view's messages on that water
    map->setPalette(sea);
    // The map opens centred on these coordinates at zoom level 12.
    map->Options.DefaultLatitude = 40.689247;
    map->Options.DefaultLongitude = -74.044502;
    map->Options.DefaultZoomLevel = 12;
    // A double-click does not zoom the map, so the double-click handler declared in the header
    // acts on it alone.
    map->Options.ZoomOnDblClick = false;
    // The map's locale is "en-US".
    map->Options.Locale = QStringLiteral("en-US");
    TMSFNCOpenLayers1 = map;
    mapsLayout->addWidget(Panel1);
    // Stretch 1 gives the map all the height left over under the fixed panel.
    mapsLayout->addWidget(TMSFNCOpenLayers1, 1);

    // ---- non-visual components -----------------------------------------------
    CatSerComm = Named(new TVaComm(this), "CatSerComm");
    GpsSerComm = Named(new TVaComm(this), "GpsSerComm");
    // Only the GPS link gets its rate here. The CAT link's rate is not set in this method.
    GpsSerComm->SetBaudrate(br4800); // the rate the GPS baud combo shows at start
    // The poll timer is created disabled with a 200 interval. The sync and LED timers run from the
    // start at 1000.
    CatPollTimer = MakeTimer(this, "CatPollTimer", false, 200);
    TimeSyncIntvlTimer = MakeTimer(this, "TimeSyncIntvlTimer", true, 1000);
    LedTimer = MakeTimer(this, "LedTimer", true, 1000);
    OS_VersionInfo = new TRzVersionInfo();
    SaveDialog1 = new TSaveDialog(this);
    TMSFNCGeocoding1 = Named(new TTMSFNCGeocoding(this), "TMSFNCGeocoding1");

    // ---- anchoring: which edges each control keeps its distance to ---------------
    anchors->AddParent(client, this, ClientSize);
    for (QWidget* page : {TabSheet1, Setup, Terminal, LogInfo, Maps})
        anchors->AddParent(page, PageControl1, WindowDesign::PageControlSize);
    // PageControl1 keeps its left, top and bottom, so it grows only in height. The user buttons
    // keep left and bottom, so they follow the bottom edge. CommLog keeps all four edges, so it
    // grows both ways, while the log buttons stretch in width and follow the bottom.
    const std::pair<QWidget*, int> anchorTable[] = {
        {PageControl1, akLeft | akTop | akBottom},
        {User1_Button, akLeft | akBottom},
        {User2_Button, akLeft | akBottom},
        {User3_Button, akLeft | akBottom},
        {User4_Button, akLeft | akBottom},
        {User5_Button, akLeft | akBottom},
        {CommLog, akLeft | akTop | akRight | akBottom},
        {ClrMemoButton, akLeft | akRight | akBottom},
        {SaveLogButton, akLeft | akRight | akBottom},
    };
    for (const auto& [widget, edges] : anchorTable)
        anchors->Add(widget, edges);

    // Fields of fixed size that show a value (a reading, a position, a grid
    // square) keep it whole in any face: their design size where it fits,
    // smaller where it does not.
    for (TLabeledEdit* value : {MeterValEdit, LogbookGridEdit, MyLatitudeEdit, MyLongitudeEdit,
                                MyGridEdit, GridEdit, LatEdit, LonEdit})
        value->SetShrinkToFit(true);

    // The settings keep these texts whole: Qt's default limit of 32767
    // characters would cut a long one when it is loaded and save it back cut.
    QLineEdit* storedTexts[] = {LogBookMyCallEdit,
                                OperatorEdit,
                                RigEdit,
                                AntennaEdit,
                                LogbookGridEdit,
                                MyStateEdit,
                                Usr1_ButtonCaptionEdit,
                                Usr2_ButtonCaptionEdit,
                                Usr3_ButtonCaptionEdit,
                                Usr4_ButtonCaptionEdit,
                                Usr5_ButtonCaptionEdit,
                                Usr1_ButtonCommandEdit,
                                Usr2_ButtonCommandEdit,
                                Usr3_ButtonCommandEdit,
                                Usr4_ButtonCommandEdit,
                                Usr5_ButtonCommandEdit,
                                SyncIntervalEdit,
                                SerialComPortCombo->lineEdit(),
                                GpsSerPortCombo->lineEdit()};
    // Raising the length limit also covers the two port combos' line edits, so a stored port name
    // is never cut.
    for (QLineEdit* edit : storedTexts)
        edit->setMaxLength(std::numeric_limits<int>::max());

    // The outer limits were drawn around the design frame; held on the client
    // area they keep the layout's room the same under any window manager.
    setMinimumSize(WindowDesign::OuterMinimum - WindowDesign::DesignFrame);
    setMaximumSize(WindowDesign::OuterMaximum - WindowDesign::DesignFrame);
    // The window opens at its design client size.
    resize(ClientSize);
}
