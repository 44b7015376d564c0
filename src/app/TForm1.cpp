// The main window: construction, event wiring, the create and close handlers,
// the caption and version lines, the style list and "Keep Focus".
#include "app/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "app/ComboBox.h"
#include "app/WindowDesign.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/SaveDialog.h"
#include "platform/controls/StyleManager.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/instruments/VrPowerButton.h"
#include "platform/serial/VaComm.h"
#include "platform/system/Timer.h"
#include "platform/system/VersionInfo.h"

TForm1::TForm1(QWidget* owner) : QMainWindow(owner) {
    BuildLayout();
    BuildLookupChain(); // lookup/: the lookup's components and the bindings of its controls
    ConnectEvents();
    ConnectMapEvents();
    // Enter anywhere in the window presses the default button; the filter sees
    // the key before the focused control does, as the toolkit's dialog keys do.
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    // The window's non-visual components that are not Qt objects.
    delete OS_VersionInfo;
    delete SaveDialog1;
}

namespace {

// An event handler as the toolkit runs it: an exception that leaves it is
// shown in the error box, and the event loop goes on.
template <class Method> std::function<void()> Handler(TForm1* form, Method method) {
    return [form, method] { Guarded([&] { (form->*method)(); }); };
}

void OnClick(TForm1* form, QPushButton* button, void (TForm1::*method)()) {
    QObject::connect(button, &QPushButton::clicked, form, Handler(form, method));
}

// A check box's click handler runs on every change of Checked, also when code
// sets it (the settings load relies on that).
void OnClick(TForm1* form, QCheckBox* box, void (TForm1::*method)()) {
    QObject::connect(box, &QCheckBox::toggled, form, Handler(form, method));
}

} // namespace

void TForm1::ConnectEvents() {
    PwrButton->OnClick = Handler(this, &TForm1::PwrButtonClick);

    // User-button family: the button, its show box and its caption edit.
    using Method = void (TForm1::*)();
    const Method buttonClicks[] = {&TForm1::User1_ButtonClick, &TForm1::User2_ButtonClick,
                                   &TForm1::User3_ButtonClick, &TForm1::User4_ButtonClick,
                                   &TForm1::User5_ButtonClick};
    const Method boxClicks[] = {&TForm1::Usr1_CheckBoxClick, &TForm1::Usr2_CheckBoxClick,
                                &TForm1::Usr3_CheckBoxClick, &TForm1::Usr4_CheckBoxClick,
                                &TForm1::Usr5_CheckBoxClick};
    const Method captionChanges[] = {
        &TForm1::Usr1_ButtonCaptionEditChange, &TForm1::Usr2_ButtonCaptionEditChange,
        &TForm1::Usr3_ButtonCaptionEditChange, &TForm1::Usr4_ButtonCaptionEditChange,
        &TForm1::Usr5_ButtonCaptionEditChange};
    TAdvSmoothToggleButton* buttons[] = {User1_Button, User2_Button, User3_Button, User4_Button,
                                         User5_Button};
    QCheckBox* boxes[] = {Usr1_CheckBox, Usr2_CheckBox, Usr3_CheckBox, Usr4_CheckBox,
                          Usr5_CheckBox};
    TLabeledEdit* captions[] = {Usr1_ButtonCaptionEdit, Usr2_ButtonCaptionEdit,
                                Usr3_ButtonCaptionEdit, Usr4_ButtonCaptionEdit,
                                Usr5_ButtonCaptionEdit};
    for (int i = 0; i < 5; ++i) {
        buttons[i]->OnClick = Handler(this, buttonClicks[i]);
        OnClick(this, boxes[i], boxClicks[i]);
        captions[i]->OnChange = Handler(this, captionChanges[i]);
    }

    // Main window and communications log.
    static_cast<TComboBox*>(cbxVclStyles)->OnChange = Handler(this, &TForm1::cbxVclStylesChange);
    OnClick(this, FormStyleCheckBox, &TForm1::FormStyleCheckBoxClick);
    OnClick(this, ClrMemoButton, &TForm1::ClrMemoButtonClick);
    OnClick(this, SaveLogButton, &TForm1::SaveLogButtonClick);

    // Radio port.
    auto* catPort = static_cast<TComboBox*>(SerialComPortCombo);
    catPort->OnChange = Handler(this, &TForm1::SerialComPortComboChange);
    catPort->OnDropDown = Handler(this, &TForm1::SerialComPortComboDropDown);
    static_cast<TComboBox*>(BaudRateCombo)->OnChange = Handler(this, &TForm1::BaudRateComboChange);
    OnClick(this, SerialResetButton, &TForm1::SerialResetButtonClick);
    OnClick(this, Button1, &TForm1::Button1Click);
    CatSerComm->OnOpen = Handler(this, &TForm1::CatSerCommOpen);
    CatSerComm->OnClose = Handler(this, &TForm1::CatSerCommClose);
    auto catRx = Handler(this, &TForm1::CatSerCommRxChar);
    CatSerComm->OnRxChar = [catRx](int) { catRx(); };
    CatPollTimer->OnTimer = Handler(this, &TForm1::CatPollTimerTimer);

    // GPS port, clock sync and position.
    auto* gpsPort = static_cast<TComboBox*>(GpsSerPortCombo);
    gpsPort->OnChange = Handler(this, &TForm1::GpsSerPortComboChange);
    gpsPort->OnDropDown = Handler(this, &TForm1::GpsSerPortComboDropDown);
    static_cast<TComboBox*>(GpsSerBaudRateCombo)->OnChange =
        Handler(this, &TForm1::GpsSerBaudRateComboChange);
    OnClick(this, GpsSerResetButton, &TForm1::GpsSerResetButtonClick);
    GpsSerComm->OnOpen = Handler(this, &TForm1::GpsSerCommOpen);
    GpsSerComm->OnClose = Handler(this, &TForm1::GpsSerCommClose);
    auto gpsRx = Handler(this, &TForm1::GpsSerCommRxChar);
    GpsSerComm->OnRxChar = [gpsRx](int) { gpsRx(); };
    SyncIntervalEdit->OnChange = Handler(this, &TForm1::SyncIntervalEditChange);
    TimeSyncIntvlTimer->OnTimer = Handler(this, &TForm1::TimeSyncIntvlTimerTimer);
    LedTimer->OnTimer = Handler(this, &TForm1::LedTimerTimer);
    OnClick(this, Button2, &TForm1::Button2Click);

    // Call-sign lookup.
    OnClick(this, Button3, &TForm1::Button3Click);
}

// ---- default button ----------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != this)
        return false;
    // A multi-line text keeps its Enter: it starts a new line in the log.
    if (qobject_cast<QPlainTextEdit*>(target) || qobject_cast<QTextEdit*>(target) ||
        qobject_cast<QPlainTextEdit*>(target->parentWidget()) ||
        qobject_cast<QTextEdit*>(target->parentWidget()))
        return false;
    // A push button with the focus takes Enter itself; otherwise the default
    // button does, as long as it could take the focus (shown and enabled).
    if (auto* focused = qobject_cast<QPushButton*>(target)) {
        if (focused->isEnabled())
            focused->click();
        return true;
    }
    if (Button1->isEnabled() && Button1->isVisibleTo(this))
        Button1->click();
    return true;
}

// ---- create and close --------------------------------------------------------

void TForm1::FormCreate() {
    CatPollTimer->SetInterval(100);
    RadioModelId = 0;
    ResetMeters();
    LogVersionInfo();
    LoadVclStyleNames();
    LoadRegistrySettings();
    SetLogInfoGridColWidths();
}

void TForm1::FormClose() {
    // The save reads which ports are open, so it comes before they close.
    SaveRegistrySettings();
    CatSerComm->Close();
    GpsSerComm->Close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    try {
        FormClose();
        event->accept();
    } catch (...) {
        // The close is abandoned: ports and window stay open, and closing
        // again repeats the attempt.
        ShowCurrentException();
        event->ignore();
    }
}

// ---- caption, version lines, styles -------------------------------------------

void TForm1::UpdateMainCaption() {
    const std::string caption =
        "Simple Zorv - v" + OS_VersionInfo->ProductVersion.toLocal8Bit().toStdString();
    setWindowTitle(QString::fromLocal8Bit(caption));
}

void TForm1::LogVersionInfo() {
    UpdateMainCaption();
    const std::string fileVersion = std::to_string(OS_VersionInfo->MajorVersion) + "." +
                                    std::to_string(OS_VersionInfo->MinorVersion) + "." +
                                    std::to_string(OS_VersionInfo->Release) + "." +
                                    std::to_string(OS_VersionInfo->Build);
    WriteCommLog(lsSystem, lkInfo, "Simple Zorv Application");
    WriteCommLog(lsSystem, lkInfo, "APP VERSION: " + fileVersion);
    WriteCommLog(lsSystem, lkInfo,
                 "PROD VERSION: " + OS_VersionInfo->ProductVersion.toLocal8Bit().toStdString());
    WriteCommLog(lsSystem, lkInfo, std::string(40, '-'));
}

void TForm1::LoadVclStyleNames() {
    // Filled from code: the combo's change handler does not run.
    cbxVclStyles->addItems(TStyleManager::StyleNames());
    cbxVclStyles->setCurrentIndex(cbxVclStyles->findText(TStyleManager::ActiveStyleName()));
}

void TForm1::cbxVclStylesChange() {
    // The first entry, "Windows", applies the plain system look at once, like
    // every other entry: the operator sees now what the next start will show,
    // since the index is saved at close. A typed text is tried as a name; an
    // unknown one raises "Style '...' not found" and the look stays.
    TStyleManager::SetStyle(cbxVclStyles->currentText());
}

void TForm1::FormStyleCheckBoxClick() {
    // Changing the window flags hides a shown window; show it again at once.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, FormStyleCheckBox->isChecked());
    if (shown)
        show();
}

// ---- window frame ----------------------------------------------------------------

QSize TForm1::FrameExtra() const {
    // Always the design's frame, never the measured one: the frame is unknown
    // when the settings load sizes the window and known when the save reads
    // it, and a size converted both ways must come back unchanged.
    return WindowDesign::DesignFrame;
}
