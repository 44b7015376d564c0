// The main window as designed: every control found by its name, with its
// caption, text, visibility, enabled state and place.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/controls/StatusBar.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/instruments/VrMeter.h"
#include "platform/instruments/VrPowerButton.h"
#include "platform/serial/VaComm.h"
#include "platform/system/Timer.h"
#include "support/FormFixture.h"

namespace {

// The caption a control shows: a button's or box's text, a group's title, a
// label's text, an edit's label, a meter's caption.
QString Caption(QWidget* w) {
    // The first cast that matches decides, so a TLabeledEdit gives its label's text before any
    // later test is tried.
    if (auto* edit = qobject_cast<TLabeledEdit*>(w))
        return edit->EditLabel()->text();
    // This covers push buttons and check boxes alike, as both derive from QAbstractButton.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* meter = qobject_cast<TVrMeter*>(w))
        return meter->Caption();
    if (auto* power = qobject_cast<TVrPowerButton*>(w))
        return power->Caption();
    // Any other widget gives an empty string, so a row expecting "" also passes for a widget of
    // another kind.
    return QString();
}

// The text an edit or combo box holds.
QString Text(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    // Only the first line of a memo is compared.
    if (auto* memo = qobject_cast<TMemo*>(w))
        return memo->Lines().value(0);
    return QString();
}

// Hidden by design, as opposed to hidden because its tab is not the one shown.
bool DesignVisible(QWidget* w) {
    // A widget placed directly in a QStackedWidget is a tab page. The stack hides every page but
    // the current one, so a page counts as visible whatever tab is shown.
    if (qobject_cast<QStackedWidget*>(w->parentWidget()))
        return true; // a tab page shows when its tab is chosen
    // Visibility is judged against the direct parent only, so a control on a tab that is not
    // shown, or in a window not yet shown, still counts as visible unless it was hidden itself.
    return w->isVisibleTo(w->parentWidget());
}

// One row of the design table: the control's object name and the state it must have when the form
// is created.
struct ControlRow {
    const char* name;
    const char* caption; // nullptr: not checked
    const char* text;    // nullptr: not checked
    // Compared with DesignVisible, not with isVisible, so the current tab does not matter.
    bool visible;
    // Compared with isEnabled, which is false both when the control is disabled and when an
    // ancestor is.
    bool enabled;
};

// clang-format off
const ControlRow kControls[] = {
    // above the tabs
    {"PwrButton", "Radio Power", nullptr, true, true},
    {"AdvPanel1", nullptr, nullptr, true, true},
    {"VFO_A_Field", "0.000.000", nullptr, true, true},
    {"VFO_B_Field", "0.000.000", nullptr, true, true},
    {"GridSqGroup", "GRID SQUARE", nullptr, false, true},
    {"GridLabel", "", nullptr, true, true},
    {"PageControl1", nullptr, nullptr, true, true},
    {"User1_Button", "USR 1", nullptr, false, true},
    {"User2_Button", "USR 2", nullptr, false, true},
    {"User3_Button", "USR 3", nullptr, false, true},
    {"User4_Button", "USR 4", nullptr, false, true},
    {"User5_Button", "USR 5", nullptr, false, true},
    {"StatusBar1", nullptr, nullptr, true, true},
    {"LabeledEdit2", "LabeledEdit2", "ABC", false, true},
    {"Button2", "Button2", nullptr, false, true},
    // "Meters"
    {"TabSheet1", nullptr, nullptr, true, true},
    {"VrLevelBar1", nullptr, nullptr, true, true},
    {"PO_Meter", "PWR", nullptr, true, true},
    {"ALC_Meter", "ALC", nullptr, true, true},
    {"COMP_Meter", "COMP", nullptr, true, true},
    {"IDD_Meter", "Drain Current", nullptr, true, true},
    {"VDD_Meter", "VDD x 10", nullptr, false, true},
    {"PwrDigitGrp", nullptr, nullptr, true, true},
    {"AlcDigitGrp", nullptr, nullptr, false, true},
    {"CompDigitGrp", nullptr, nullptr, false, true},
    {"IddDigitGroup", nullptr, nullptr, true, true},
    {"VddDigitGrp", nullptr, nullptr, false, true},
    {"SWR_Gauge", nullptr, nullptr, true, true},
    {"VDD_Gauge", nullptr, nullptr, true, true},
    {"MeterSelCombo", nullptr, "0 - Front Panel", true, true},
    {"MeterValEdit", "Meter Val:", "", true, true},
    {"LclTimeLabel", "LCL:  12:34:56.789", nullptr, true, true},
    {"UtcTimeLabel", "UTC:  12:34:56.789", nullptr, true, true},
    {"GpsTimeLabel", "GPS: <unlocked>", nullptr, false, true},
    // "Setup"
    {"Setup", nullptr, nullptr, true, true},
    {"GroupBox9", "My Information:", nullptr, true, true},
    {"LogBookMyCallEdit", "Station Call:", "", true, true},
    {"OperatorEdit", "Operator Call:", "", true, true},
    {"RigEdit", "Rig:", "", true, true},
    {"AntennaEdit", "Antenna:", "", true, true},
    {"LogbookGridEdit", "My Grid:", "", true, true},
    {"MyStateEdit", "State:", "", true, true},
    {"MyCountyEdit", "County:", "", true, true},
    {"GroupBox4", "User Controls", nullptr, true, true},
    {"Usr1_CheckBox", "Show USR 1", nullptr, true, true},
    {"Usr2_CheckBox", "Show USR 2", nullptr, true, true},
    {"Usr3_CheckBox", "Show USR 3", nullptr, true, true},
    {"Usr4_CheckBox", "Show USR 4", nullptr, true, true},
    {"Usr5_CheckBox", "Show USR 5", nullptr, true, true},
    {"Usr1_ButtonCaptionEdit", "Caption:", "USER 1", true, true},
    {"Usr2_ButtonCaptionEdit", "Caption:", "QRP", true, true},
    {"Usr3_ButtonCaptionEdit", "Caption:", "Med Pwr", true, true},
    {"Usr4_ButtonCaptionEdit", "Caption:", "Night View", true, true},
    {"Usr5_ButtonCaptionEdit", "Caption:", "Day View", true, true},
    {"Usr1_ButtonCommandEdit", "User 1 - CAT Cmds:", "", true, true},
    {"Usr2_ButtonCommandEdit", "User 2 - CAT Cmds:", "PC005;", true, true},
    {"Usr3_ButtonCommandEdit", "User 3 - CAT Cmds:", "PC050;", true, true},
    {"Usr4_ButtonCommandEdit", "User 4 - CAT Cmds:", "DA06060606;", true, true},
    {"Usr5_ButtonCommandEdit", "User 5 - CAT Cmds:", "DA12121212;", true, true},
    {"GroupBox6", "Yaesu CAT Port:", nullptr, true, true},
    {"SerialComPortCombo", nullptr, "<sel port>", true, true},
    {"BaudRateCombo", nullptr, "br4800", true, true},
    {"FlowCtrlCheckBox", "Flow Control", nullptr, true, true},
    {"SerialResetButton", "RESET", nullptr, true, false},
    {"GroupBox7", "GPS Sync Port:", nullptr, true, true},
    {"GpsLED", nullptr, nullptr, true, true},
    {"GpsSerPortCombo", nullptr, "<sel port>", true, true},
    {"GpsSerBaudRateCombo", nullptr, "br4800", true, true},
    {"GpsSerResetButton", "RESET", nullptr, true, false},
    {"SyncIntervalEdit", "Sync Intvl:", "3600", true, true},
    {"SyncTimeCheckBox", "Sync GPS to PC", nullptr, true, true},
    {"MyLatitudeEdit", "LAT:", "", true, true},
    {"MyLongitudeEdit", "LON:", "", true, true},
    {"MyGridEdit", "Grid:", "", true, true},
    {"Label22", "Visual Theme Select:", nullptr, true, true},
    {"cbxVclStyles", nullptr, nullptr, true, true},
    {"FormStyleCheckBox", "Keep Focus", nullptr, true, true},
    // "Terminal"
    {"Terminal", nullptr, nullptr, true, true},
    {"GroupBox13", "Debug", nullptr, true, true},
    {"DbgYaesuLogCheckBox", "Yaesu Serial", nullptr, true, true},
    {"DbgGpsLogCheckBox", "GPS Serial", nullptr, true, true},
    {"CommLog", nullptr, "Simple Zorv Communications Log", true, true},
    {"ClrMemoButton", "CLEAR LOG", nullptr, true, true},
    {"SaveLogButton", "SAVE LOG", nullptr, true, true},
    {"LabeledEdit1", "USER CAT COMMAND ENTRY:", "", true, true},
    {"Button1", "SEND CMD", nullptr, true, true},
    {"RevGeoButton", "Geocode", nullptr, true, false},
    // "Log Info"
    {"LogInfo", nullptr, nullptr, true, true},
    {"StringGrid1", nullptr, nullptr, true, true},
    {"DxCallEdit", "DX CALL SIGN:", "", true, true},
    {"Button3", "Fetch Call Info", nullptr, true, true},
    {"SentEdit", "Sent:", "59", true, true},
    {"RcvdEdit", "Rcvd:", "59", true, true},
    {"GridEdit", "GRID:", "", true, true},
    {"CommentsEdit", "Comments:", "", true, true},
    {"FirstNameEdit", "First:", "", true, true},
    {"LastNameEdit", "Last", "", true, true},
    {"CityEdit", "City:", "", true, true},
    {"StateEdit", "State:", "", true, true},
    // "Maps"
    {"Maps", nullptr, nullptr, true, true},
    {"Panel1", nullptr, nullptr, true, true},
    {"LatEdit", "LAT:", "", true, true},
    {"LonEdit", "LON:", "", true, true},
    {"TMSFNCOpenLayers1", nullptr, nullptr, true, true},
};

// Places and sizes the design fixes, in the parent's coordinates. A width of
// 0 means only the place is fixed.
struct PlaceRow {
    const char* name;
    // A top-left of 0,0 means only the size is checked, as for VFO_A_Field. A width of 0 means
    // only the place is checked, as for GridLabel. Otherwise both are checked, as for PwrButton.
    QRect place;
};
// Positions are relative to each control's own parent, such as a group box or a tab page, not to
// the window.
const PlaceRow kPlaces[] = {
    {"PwrButton", {8, 8, 125, 25}},
    {"AdvPanel1", {281, 21, 421, 77}},
    {"GridSqGroup", {874, 29, 170, 66}},
    {"GridLabel", {25, 20, 0, 0}},
    {"PageControl1", {8, 104, 1036, 453}},
    {"User1_Button", {188, 568, 125, 30}},
    {"User2_Button", {319, 568, 125, 30}},
    {"User3_Button", {450, 568, 125, 30}},
    {"User4_Button", {581, 568, 125, 30}},
    {"User5_Button", {712, 568, 125, 30}},
    {"LabeledEdit2", {8, 49, 185, 23}},
    {"Button2", {199, 48, 75, 25}},
    {"VFO_A_Field", {0, 0, 225, 49}},
    {"VFO_B_Field", {0, 0, 145, 25}},
    {"GroupBox9", {13, 3, 439, 150}},
    {"GroupBox4", {13, 159, 439, 241}},
    {"Label22", {479, 151, 0, 0}},
    {"cbxVclStyles", {479, 172, 130, 23}},
    {"FormStyleCheckBox", {488, 264, 0, 0}},
    {"GroupBox6", {632, 3, 225, 113}},
    {"GroupBox7", {632, 136, 225, 265}},
    {"GpsLED", {0, 0, 15, 15}},
    {"MyLatitudeEdit", {75, 142, 65, 23}},
    {"MyLongitudeEdit", {75, 171, 65, 23}},
    {"MyGridEdit", {75, 200, 142, 47}},
    {"GroupBox13", {24, 27, 185, 136}},
    {"DbgYaesuLogCheckBox", {40, 32, 0, 0}},
    {"DbgGpsLogCheckBox", {40, 55, 0, 0}},
    {"CommLog", {231, 91, 626, 270}},
    {"ClrMemoButton", {231, 367, 250, 39}},
    {"SaveLogButton", {607, 367, 250, 39}},
    {"RevGeoButton", {86, 376, 75, 25}},
    {"DxCallEdit", {16, 24, 121, 40}},
    {"Button3", {16, 70, 121, 25}},
    {"SentEdit", {160, 30, 41, 33}},
    {"RcvdEdit", {207, 30, 41, 33}},
    {"GridEdit", {260, 30, 85, 33}},
    {"CommentsEdit", {372, 30, 301, 33}},
    {"FirstNameEdit", {16, 129, 121, 33}},
    {"LastNameEdit", {143, 129, 194, 33}},
    {"CityEdit", {396, 129, 167, 33}},
    {"StateEdit", {569, 129, 97, 33}},
    {"StringGrid1", {16, 168, 1009, 89}},
    {"LatEdit", {80, 12, 121, 23}},
    {"LonEdit", {248, 12, 121, 23}},
};
// clang-format on

class MainWindowDesign : public FormFixture {
protected:
    // findChildren searches the whole tree by object name. A missing or repeated name fails the
    // test here. value(0) gives nullptr when nothing is found, and callers assert on that.
    QWidget* Control(const char* name) {
        const auto found = form->findChildren<QWidget*>(QString::fromLatin1(name));
        EXPECT_EQ(found.size(), 1) << name << " must exist exactly once";
        return found.value(0);
    }
};

TEST_F(MainWindowDesign, EveryControlHasItsDesignState) {
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        QWidget* w = Control(row.name);
        // The assert ends the test at the first missing control, since the checks below would
        // dereference null.
        ASSERT_NE(w, nullptr);
        // A null caption or text in the table means that value is not checked for this row.
        if (row.caption) {
            EXPECT_EQ(Caption(w), QString::fromLatin1(row.caption));
        }
        if (row.text) {
            EXPECT_EQ(Text(w), QString::fromLatin1(row.text));
        }
        EXPECT_EQ(DesignVisible(w), row.visible);
        EXPECT_EQ(w->isEnabled(), row.enabled);
    }
}

TEST_F(MainWindowDesign, ControlsSitAtTheirDesignPlaces) {
    for (const PlaceRow& row : kPlaces) {
        SCOPED_TRACE(row.name);
        QWidget* w = Control(row.name);
        ASSERT_NE(w, nullptr);
        // The place is checked unless the row gives 0,0 with a nonzero width. A row of all zeros
        // would still check the place 0,0.
        if (row.place.topLeft() != QPoint(0, 0) || row.place.width() == 0) {
            EXPECT_EQ(w->pos(), row.place.topLeft());
        }
        // The size is checked only when a width is given.
        if (row.place.width() > 0) {
            EXPECT_EQ(w->size(), row.place.size());
        }
    }
}

TEST_F(MainWindowDesign, WindowHasItsDesignSizeCaptionAndTabs) {
    // For a top-level window, size() is the client area, without the frame.
    EXPECT_EQ(form->size(), QSize(1064, 649));
    // Outer limits 1075-1080 by 675-800 around the design frame.
    EXPECT_EQ(form->minimumSize() + form->FrameExtra(), QSize(1075, 675));
    EXPECT_EQ(form->maximumSize() + form->FrameExtra(), QSize(1080, 800));
    EXPECT_EQ(form->font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->PageControl1->tabPosition(), QTabWidget::South);
    const QStringList tabs{"Meters", "Setup", "Terminal", "Log Info", "Maps"};
    // The count is asserted before tabText is indexed, so a short tab list stops the test before
    // an index beyond the tabs.
    ASSERT_EQ(form->PageControl1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(form->PageControl1->tabText(i), tabs[i]);
    // The window opens on the first tab, "Meters".
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
}

TEST_F(MainWindowDesign, StatusBarHasFourPanels) {
    // The bar is 28 pixels high with exactly four panels, whose texts are checked in order.
    EXPECT_EQ(form->StatusBar1->height(), 28);
    const QStringList texts{"Yaesu: Inactive", "GPS: Inactive", "Time Sync Status",
                            "Time Sync Count"};
    ASSERT_EQ(form->StatusBar1->PanelCount(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(form->StatusBar1->PanelText(i), texts[i]);
    // Widths come in the order findChildren returns the labels. The comparison holds only if that
    // order matches the panel order and the bar has no other QLabel.
    QList<int> widths;
    for (QLabel* panel : form->StatusBar1->findChildren<QLabel*>())
        widths << panel->width();
    EXPECT_EQ(widths, (QList<int>{150, 150, 250, 150}));
}

// Both baud combos must list VaBaudrateNames, in the same order.
TEST_F(MainWindowDesign, PortCombosListTheBaudNamesAndStartAsDesigned) {
    QStringList names;
    for (const char* name : VaBaudrateNames)
        names << QString::fromLatin1(name);
    for (QComboBox* baud : {form->BaudRateCombo, form->GpsSerBaudRateCombo}) {
        QStringList items;
        for (int i = 0; i < baud->count(); ++i)
            items << baud->itemText(i);
        EXPECT_EQ(items, names);
        EXPECT_TRUE(baud->isEditable());
    }
    // The radio's baud combo shows "br4800" as text only: no entry selected.
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), -1);
    // The GPS combo selects entry 6 while showing "br4800" in the design table, so entry 6 of
    // VaBaudrateNames must be "br4800".
    EXPECT_EQ(form->GpsSerBaudRateCombo->currentIndex(), 6);
    // The port combos start with no entries; their "<sel port>" from the design table is edit text
    // only.
    for (QComboBox* port : {form->SerialComPortCombo, form->GpsSerPortCombo}) {
        EXPECT_TRUE(port->isEditable());
        EXPECT_EQ(port->count(), 0);
    }
    // SyncIntervalEdit accepts digits only; its design value is "3600".
    EXPECT_TRUE(form->SyncIntervalEdit->NumbersOnly());
    EXPECT_EQ(form->SyncIntervalEdit->toolTip(), QStringLiteral("Sync Interval in seconds."));
    // Nine meter entries, numbered 0 to 8. Entry 0 is selected, which the design table shows as "0
    // - Front Panel".
    EXPECT_EQ(form->MeterSelCombo->count(), 9);
    EXPECT_EQ(form->MeterSelCombo->itemText(8), QStringLiteral("8 - VDD"));
    EXPECT_EQ(form->MeterSelCombo->currentIndex(), 0);
}

// Headers are read column by column in order and compared with the sixteen names as one list.
TEST_F(MainWindowDesign, LookupGridHasSixteenNamedColumnsAndOneRecordRow) {
    QStringList headers;
    for (int c = 0; c < form->StringGrid1->columnCount(); ++c)
        headers << form->StringGrid1->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers,
              (QStringList{"call", "class", "expires", "status", "grid", "lat", "lon", "fname",
                           "mi", "name", "suffix", "addr1", "addr2", "state", "zip", "country"}));
    // The grid has exactly one row.
    EXPECT_EQ(form->StringGrid1->rowCount(), 1);
}

TEST_F(MainWindowDesign, NonVisualComponentsExistWithTheirDesignSettings) {
    // Each port is found by object name, and the object found must be the form's member of the
    // same name.
    EXPECT_EQ(form->findChild<TVaComm*>("CatSerComm"), form->CatSerComm);
    EXPECT_EQ(form->findChild<TVaComm*>("GpsSerComm"), form->GpsSerComm);
    // Neither port is open when the form is created.
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_FALSE(form->GpsSerComm->Active());
    struct TimerRow {
        const char* name;
        bool enabled;
        int interval; // after the create handler
    };
    // Only CatPollTimer starts disabled. The expected intervals are the values after the create
    // handler has run.
    const TimerRow timers[] = {
        {"CatPollTimer", false, 100}, {"TimeSyncIntvlTimer", true, 1000}, {"LedTimer", true, 1000}};
    for (const TimerRow& row : timers) {
        SCOPED_TRACE(row.name);
        auto* timer = form->findChild<TTimer*>(row.name);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->Enabled(), row.enabled);
        EXPECT_EQ(timer->Interval(), row.interval);
    }
    // These two members are only checked to be set; none of their settings is compared.
    EXPECT_NE(form->OS_VersionInfo, nullptr);
    EXPECT_NE(form->SaveDialog1, nullptr);
}

} // namespace
