#pragma once
// The main window. Declared once here; each subsystem folder defines the
// methods it owns (src/cat/CatLink.cpp defines TForm1::OpenCatPort, ...), so
// this header reads as the window's table of contents, grouped by subsystem.
//
// Event semantics follow the toolkit the console was designed on:
//  - a check box's click handler runs whenever Checked changes, also from code;
//  - a labelled edit's change handler runs whenever its text changes, also from
//    code, and not when the text set is the one it holds;
//  - a combo box's change handler runs on user changes only, never when code
//    sets its text or index.
// Fields are public: tests and tools find every control by name.
#include <QMainWindow>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "commlog/LogTypes.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TAdvPanel;
class TAdvSmoothGauge;
class TAdvSmoothToggleButton;
class TBindSourceDB;
class TFDMemTable;
class TLabeledEdit;
class TLinkControlToField;
class TLinkGridToDataSource;
class TMemo;
class TRESTClient;
class TRESTRequest;
class TRESTResponse;
class TRESTResponseDataSetAdapter;
class TRzVersionInfo;
class TSaveDialog;
class TShape;
class TStatusBar;
class TTimer;
class TTMSFNCGeocoding;
class TTMSFNCOpenLayers;
class TVaComm;
class TVrDigitGroup;
class TVrLevelBar;
class TVrMeter;
class TVrPowerButton;
class ReceiverDateNotice;
class RmcDateAnchor;
struct CatCommandStep;
struct TGeocodingRequest;
struct TMapsEventData;

// ---- module-level state beside the main window ----------------------------
// Radio (cat/)
extern int RadioModelId;        // 0 until identified; -10000 for a bad ID reply
extern bool IsTransmitting;     // from the last "TX" reply
extern std::string CatRxBuffer; // radio input not yet cut into replies
extern int PollStep;            // FT-710 cycle step, 0..10
extern int VfoPollCounter;      // FT-710 cycles since the last VFO query; 99 at start
// GPS (gps/)
extern std::string GpsRxBuffer;             // GPS input not yet cut into lines
extern RmcDateAnchor RmcDate;               // the receiver's date, from its last valid RMC
extern ReceiverDateNotice ReceiverDateSaid; // the PC-date alert, said once an opening
extern int SyncTickCount;
extern int SyncCount;
struct TMapsCoordinateRec {
    double Longitude = 0;
    double Latitude = 0;
    double Elevation = 0;
    double TimeStamp = 0;
    bool HasElevation = false;
    bool HasTimeStamp = false;
    void* DataObject = nullptr;
    QString Description;
};
TMapsCoordinateRec CreateCoordinate(double latitude, double longitude);
extern TMapsCoordinateRec GeocodeCoordinate; // last fix or map double-click

// Puts every module-level variable back to its program-start value (tests).
void ResetModuleState();

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    // ---- app/: program entry and main window ---------------------------------
    void FormCreate();
    void FormClose();
    void UpdateMainCaption();
    void LogVersionInfo();
    void LoadVclStyleNames();
    void cbxVclStylesChange();
    void FormStyleCheckBoxClick();
    // What the window frame adds to the client area in outer sizes (the size
    // limits, the saved Width and Height): the frame the design was drawn
    // with, whatever the window manager draws.
    QSize FrameExtra() const;

    TVrPowerButton* PwrButton;
    TAdvPanel* AdvPanel1;
    QLabel* VFO_A_Field;
    QLabel* VFO_B_Field;
    QGroupBox* GridSqGroup;
    QLabel* GridLabel;
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Meters"
    QWidget* Setup;
    QWidget* Terminal;
    QWidget* LogInfo;
    QWidget* Maps;
    TAdvSmoothToggleButton* User1_Button;
    TAdvSmoothToggleButton* User2_Button;
    TAdvSmoothToggleButton* User3_Button;
    TAdvSmoothToggleButton* User4_Button;
    TAdvSmoothToggleButton* User5_Button;
    TStatusBar* StatusBar1;
    TLabeledEdit* LabeledEdit2;
    QPushButton* Button2;
    QLabel* Label22;
    QComboBox* cbxVclStyles;
    QCheckBox* FormStyleCheckBox;
    TRzVersionInfo* OS_VersionInfo;

    // ---- commlog/: communications log --------------------------------------
    void WriteCommLog(TLogSource source, TLogKind kind, const std::string& text);
    void ClrMemoButtonClick();
    void SaveLogButtonClick();

    QGroupBox* GroupBox13;
    QCheckBox* DbgYaesuLogCheckBox;
    QCheckBox* DbgGpsLogCheckBox;
    TMemo* CommLog;
    QPushButton* ClrMemoButton;
    QPushButton* SaveLogButton;
    TSaveDialog* SaveDialog1;

    // ---- settings/: registry settings --------------------------------------
    void LoadRegistrySettings();
    void SaveRegistrySettings();

    // A port the operator chose that is not open: its device was missing at
    // start (a radio or receiver whose USB port appears only once it is
    // switched on) or went away while open. While the port combo shows its
    // name it is saved as chosen, so the next start tries it again; "RESET"
    // gives it up. The rate is the stored one, or the entry the operator
    // picked since.
    struct KeptPortChoice {
        QString Name;
        int Baudrate = -1;
    };
    std::optional<KeptPortChoice> CatPortKept;
    std::optional<KeptPortChoice> GpsPortKept;

    QGroupBox* GroupBox9;
    TLabeledEdit* LogBookMyCallEdit;
    TLabeledEdit* OperatorEdit;
    TLabeledEdit* RigEdit;
    TLabeledEdit* AntennaEdit;
    TLabeledEdit* LogbookGridEdit;
    TLabeledEdit* MyStateEdit;
    TLabeledEdit* MyCountyEdit;

    // ---- cat/: radio serial link -------------------------------------------
    void OpenCatPort();
    void SendCatCommand(const std::string& command);
    void PowerOnRadio();
    void SendStartupQueries();
    void SerialComPortComboChange();
    void SerialComPortComboDropDown();
    void BaudRateComboChange();
    void SerialResetButtonClick();
    void CatSerCommOpen();
    void CatSerCommClose();
    void CatSerCommRxChar();
    void Button1Click();
    // Sends each command in turn, blocking for its wait before the next.
    void SendCatCommands(const std::vector<CatCommandStep>& steps);

    TVaComm* CatSerComm;
    QGroupBox* GroupBox6;
    QComboBox* SerialComPortCombo;
    QComboBox* BaudRateCombo;
    QCheckBox* FlowCtrlCheckBox;
    QPushButton* SerialResetButton;
    TLabeledEdit* LabeledEdit1;
    QPushButton* Button1;

    // ---- cat/: reply dispatch and frequency display -------------------------
    void ProcessCatReply(const std::string& reply);
    void ProcessFA_Reply(const std::string& value);
    void ProcessFB_Reply(const std::string& value);
    void ProcessPS_Reply(const std::string& value);
    int ParseInt(const std::string& text);

    // ---- cat/: identification, poll cycle, meters --------------------------
    void ProcessID_Reply(const std::string& value);
    void CatPollTimerTimer();
    void ProcessRM_Reply(const std::string& value);
    void ProcessTX_Reply(const std::string& value);
    void ResetMeters();

    TTimer* CatPollTimer;
    TVrLevelBar* VrLevelBar1;
    TVrMeter* PO_Meter;
    TVrMeter* ALC_Meter;
    TVrMeter* COMP_Meter;
    TVrMeter* IDD_Meter;
    TVrMeter* VDD_Meter;
    TVrDigitGroup* PwrDigitGrp;
    TVrDigitGroup* AlcDigitGrp;
    TVrDigitGroup* CompDigitGrp;
    TVrDigitGroup* IddDigitGroup;
    TVrDigitGroup* VddDigitGrp;
    TAdvSmoothGauge* SWR_Gauge;
    TAdvSmoothGauge* VDD_Gauge;
    QComboBox* MeterSelCombo;
    TLabeledEdit* MeterValEdit;

    // ---- cat/: power and user command buttons -------------------------------
    void PwrButtonClick();
    void Usr1_CheckBoxClick() { UsrCheckBoxClick(0); }
    void Usr2_CheckBoxClick() { UsrCheckBoxClick(1); }
    void Usr3_CheckBoxClick() { UsrCheckBoxClick(2); }
    void Usr4_CheckBoxClick() { UsrCheckBoxClick(3); }
    void Usr5_CheckBoxClick() { UsrCheckBoxClick(4); }
    void Usr1_ButtonCaptionEditChange() { UsrButtonCaptionEditChange(0); }
    void Usr2_ButtonCaptionEditChange() { UsrButtonCaptionEditChange(1); }
    void Usr3_ButtonCaptionEditChange() { UsrButtonCaptionEditChange(2); }
    void Usr4_ButtonCaptionEditChange() { UsrButtonCaptionEditChange(3); }
    void Usr5_ButtonCaptionEditChange() { UsrButtonCaptionEditChange(4); }
    void User1_ButtonClick() { UserButtonClick(0); }
    void User2_ButtonClick() { UserButtonClick(1); }
    void User3_ButtonClick() { UserButtonClick(2); }
    void User4_ButtonClick() { UserButtonClick(3); }
    void User5_ButtonClick() { UserButtonClick(4); }

    // The five members of the user-button family, by index 0..4.
    struct UserButtonMember {
        TAdvSmoothToggleButton* Button;
        QCheckBox* CheckBox;
        TLabeledEdit* CaptionEdit;
        TLabeledEdit* CommandEdit;
    };
    std::array<UserButtonMember, 5> UserButtons() const;
    void UsrCheckBoxClick(int member);
    void UsrButtonCaptionEditChange(int member);
    void UserButtonClick(int member);

    QGroupBox* GroupBox4;
    QCheckBox* Usr1_CheckBox;
    QCheckBox* Usr2_CheckBox;
    QCheckBox* Usr3_CheckBox;
    QCheckBox* Usr4_CheckBox;
    QCheckBox* Usr5_CheckBox;
    TLabeledEdit* Usr1_ButtonCaptionEdit;
    TLabeledEdit* Usr2_ButtonCaptionEdit;
    TLabeledEdit* Usr3_ButtonCaptionEdit;
    TLabeledEdit* Usr4_ButtonCaptionEdit;
    TLabeledEdit* Usr5_ButtonCaptionEdit;
    TLabeledEdit* Usr1_ButtonCommandEdit;
    TLabeledEdit* Usr2_ButtonCommandEdit;
    TLabeledEdit* Usr3_ButtonCommandEdit;
    TLabeledEdit* Usr4_ButtonCommandEdit;
    TLabeledEdit* Usr5_ButtonCommandEdit;

    // ---- gps/: GPS serial link and sentence assembly -------------------------
    void OpenGpsPort();
    void GpsSerPortComboChange();
    void GpsSerPortComboDropDown();
    void GpsSerBaudRateComboChange();
    void GpsSerResetButtonClick();
    void GpsSerCommOpen();
    void GpsSerCommClose();
    void GpsSerCommRxChar();
    void ProcessGpsSentence(const std::string& line);

    TVaComm* GpsSerComm;
    QGroupBox* GroupBox7;
    TShape* GpsLED;
    QComboBox* GpsSerPortCombo;
    QComboBox* GpsSerBaudRateCombo;
    QPushButton* GpsSerResetButton;

    // ---- gps/: GPS time and clock synchronisation ----------------------------
    void ProcessGPGGA_Sentence(const std::string& sentence);
    void TimeSyncIntvlTimerTimer();
    void UpdateClockLabels();
    void LedTimerTimer();
    void SyncIntervalEditChange();

    TLabeledEdit* SyncIntervalEdit;
    QCheckBox* SyncTimeCheckBox;
    QLabel* LclTimeLabel;
    QLabel* UtcTimeLabel;
    QLabel* GpsTimeLabel;
    TTimer* TimeSyncIntvlTimer;
    TTimer* LedTimer;

    // ---- gps/: position and grid square -------------------------------------
    void ProcessGPRMC_Sentence(const std::string& sentence);
    void Button2Click();

    TLabeledEdit* MyLatitudeEdit;
    TLabeledEdit* MyLongitudeEdit;
    TLabeledEdit* MyGridEdit;

    // ---- lookup/: call-sign lookup and map -----------------------------------
    void SetLogInfoGridColWidths();
    // Call-sign lookup: the REST chain, the record's table and its bindings.
    void BuildLookupChain();
    void Button3Click();

    TRESTClient* RESTClient1;
    TRESTRequest* RESTRequest1;
    TRESTResponse* RESTResponse1;
    TRESTResponseDataSetAdapter* RESTResponseDataSetAdapter1;
    TFDMemTable* FDMemTable1;
    TBindSourceDB* BindSourceDB1;
    TLinkGridToDataSource* LinkGridToDataSourceBindSourceDB1;
    TLinkControlToField* LinkControlToField1; // grid  -> GridEdit
    TLinkControlToField* LinkControlToField2; // fname -> FirstNameEdit
    TLinkControlToField* LinkControlToField3; // name  -> LastNameEdit
    TLinkControlToField* LinkControlToField4; // addr2 -> CityEdit
    TLinkControlToField* LinkControlToField5; // state -> StateEdit

    QTableWidget* StringGrid1;
    TLabeledEdit* DxCallEdit;
    QPushButton* Button3;
    TLabeledEdit* SentEdit;
    TLabeledEdit* RcvdEdit;
    TLabeledEdit* GridEdit;
    TLabeledEdit* CommentsEdit;
    TLabeledEdit* FirstNameEdit;
    TLabeledEdit* LastNameEdit;
    TLabeledEdit* CityEdit;
    TLabeledEdit* StateEdit;
    QWidget* Panel1;
    TLabeledEdit* LatEdit;
    TLabeledEdit* LonEdit;
    TTMSFNCOpenLayers* TMSFNCOpenLayers1;
    QPushButton* RevGeoButton;

    // ---- lookup/: map and reverse geocoding -----------------------------------
    void RevGeoButtonClick();
    void TMSFNCOpenLayers1MapDblClick(QObject* sender, const TMapsEventData& AEventData);
    void TMSFNCGeocoding1GetReverseGeocodingResult(QObject* sender,
                                                   const TGeocodingRequest& AResult);
    void ConnectMapEvents();

    TTMSFNCGeocoding* TMSFNCGeocoding1;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override; // app/: default button

private:
    void BuildLayout(); // app/TForm1Layout.cpp: every control with its design values
    void ConnectEvents();
};

extern TForm1* Form1;
