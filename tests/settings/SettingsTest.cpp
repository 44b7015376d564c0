// The settings load and save through the real window and the real registry
// file of the test process.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <climits>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include "RegistryFiles.h"
#include "app/WindowDesign.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/StyleManager.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/serial/VaComm.h"
#include "platform/system/SignalQuit.h"
#include "support/FailingCalls.h"
#include "support/FormFixture.h"
#include "support/Pty.h"
#include "support/WarningRecorder.h"

namespace {

using namespace RegistryFiles;

// The values of a save, in the order the save writes them.
struct StoredValue {
    const char* key;
    const char* name;
    quint32 type;
};
const StoredValue kValueOrder[] = {
    {"FormInfo", "Top", RegType::Dword},
    {"FormInfo", "Left", RegType::Dword},
    {"FormInfo", "Height", RegType::Dword},
    {"FormInfo", "Width", RegType::Dword},
    {"FormInfo", "StyleIndex", RegType::Dword},
    {"User_Info", "MyCall", RegType::Sz},
    {"User_Info", "Operator", RegType::Sz},
    {"User_Info", "Rig", RegType::Sz},
    {"User_Info", "Antenna", RegType::Sz},
    {"User_Info", "MyGrid", RegType::Sz},
    {"User_Info", "MyState", RegType::Sz},
    {"User_Custom", "Usr1ButtonEnabled", RegType::Dword},
    {"User_Custom", "Usr1Caption", RegType::Sz},
    {"User_Custom", "User1Command", RegType::Sz},
    {"User_Custom", "Usr2ButtonEnabled", RegType::Dword},
    {"User_Custom", "Usr2Caption", RegType::Sz},
    {"User_Custom", "User2Command", RegType::Sz},
    {"User_Custom", "Usr3ButtonEnabled", RegType::Dword},
    {"User_Custom", "Usr3Caption", RegType::Sz},
    {"User_Custom", "User3Command", RegType::Sz},
    {"User_Custom", "Usr4ButtonEnabled", RegType::Dword},
    {"User_Custom", "Usr4Caption", RegType::Sz},
    {"User_Custom", "User4Command", RegType::Sz},
    {"User_Custom", "Usr5ButtonEnabled", RegType::Dword},
    {"User_Custom", "Usr5Caption", RegType::Sz},
    {"User_Custom", "User5Command", RegType::Sz},
    {"Radio_Serial", "CatSerCommPort", RegType::Sz},
    {"Radio_Serial", "CatSerCommBaudrate", RegType::Dword},
    {"Radio_Serial", "CatSerCommRTS", RegType::Dword},
    {"GPS_Serial", "GpsSerCommPort", RegType::Sz},
    {"GPS_Serial", "GpsSerCommBaudrate", RegType::Dword},
    {"GPS_Serial", "GpsSyncInterval", RegType::Dword},
};

// The user buttons as designed.
const char* const kDesignCaption[] = {"USER 1", "QRP", "Med Pwr", "Night View", "Day View"};
const char* const kDesignCommand[] = {"", "PC005;", "PC050;", "DA06060606;", "DA12121212;"};

std::string Str(const QString& s) {
    return s.toStdString();
}

class SettingsTest : public FormFixture {
protected:
    void BeforeCreate() override {
        Remove();
        // The style that start-up applies before the window is created.
        TStyleManager::SetStyle(QStringLiteral("Carbon"));
    }
    void TearDown() override {
        FormFixture::TearDown();
        qputenv("XDG_CONFIG_HOME", configHome_);
    }

    // The next start of the console over the registry file as it is now.
    // `beforeCreate` runs between the window's construction and its create
    // handler, where a test can watch the controls.
    void Restart(const std::function<void()>& beforeCreate = {}) {
        delete form;
        ResetModuleState();
        TStyleManager::SetStyle(QStringLiteral("Carbon"));
        form = new TForm1();
        Form1 = form;
        if (beforeCreate)
            beforeCreate();
        Guarded([this] { form->FormCreate(); });
    }

    // What the file holds once the window has been closed.
    RegistryStore CloseAndRead() {
        EXPECT_TRUE(form->close()) << Str(errors.join(u'\n'));
        return Read();
    }

    // Buttons 1..restored hold the stored values of Complete(), the rest their
    // design values; button `designBox` (0-based) keeps its box as designed
    // (unticked, button hidden) while its texts are restored.
    void ExpectUserButtons(int restored, int designBox = -1) {
        const RegistryStore stored = Complete();
        const auto members = form->UserButtons();
        for (int i = 0; i < 5; ++i) {
            const auto& m = members[size_t(i)];
            const QByteArray n = QByteArray::number(i + 1);
            if (i < restored) {
                const bool enabled =
                    i != designBox &&
                    Dword(stored, "User_Custom", ("Usr" + n + "ButtonEnabled").constData()) != 0;
                const QString caption =
                    Text(stored, "User_Custom", ("Usr" + n + "Caption").constData());
                EXPECT_EQ(m.CheckBox->isChecked(), enabled) << i;
                EXPECT_EQ(m.Button->isVisibleTo(form), enabled) << i;
                EXPECT_EQ(Str(m.CaptionEdit->Text()), Str(caption)) << i;
                if (enabled) {
                    EXPECT_EQ(Str(m.Button->Caption()), Str(caption)) << i;
                }
                EXPECT_EQ(Str(m.CommandEdit->Text()),
                          Str(Text(stored, "User_Custom", ("User" + n + "Command").constData())))
                    << i;
            } else {
                EXPECT_FALSE(m.CheckBox->isChecked()) << i;
                EXPECT_FALSE(m.Button->isVisibleTo(form)) << i;
                EXPECT_EQ(Str(m.CaptionEdit->Text()), kDesignCaption[i]) << i;
                EXPECT_EQ(Str(m.CommandEdit->Text()), kDesignCommand[i]) << i;
            }
        }
    }

    // The station edits hold the values of Complete() when `restored`, else
    // they are empty; `missing` names a value expected empty either way.
    void ExpectStation(bool restored, const char* missing = nullptr) {
        const RegistryStore stored = Complete();
        const std::pair<const char*, TLabeledEdit*> station[] = {
            {"MyCall", form->LogBookMyCallEdit},
            {"Operator", form->OperatorEdit},
            {"Rig", form->RigEdit},
            {"Antenna", form->AntennaEdit},
            {"MyGrid", form->LogbookGridEdit},
            {"MyState", form->MyStateEdit}};
        for (const auto& [name, edit] : station) {
            const bool empty = !restored || (missing && std::string(missing) == name);
            EXPECT_EQ(Str(edit->Text()), empty ? "" : Str(Text(stored, "User_Info", name))) << name;
        }
    }

    void ExpectPortsAsDesigned() {
        EXPECT_EQ(Str(form->SerialComPortCombo->currentText()), "<sel port>");
        EXPECT_EQ(Str(form->GpsSerPortCombo->currentText()), "<sel port>");
        EXPECT_FALSE(form->CatSerComm->Active());
        EXPECT_FALSE(form->GpsSerComm->Active());
    }

    // A folder that nobody, root included, can create: its parent is a file.
    void MakeSettingsFolderUnwritable() {
        blocker_ = std::make_unique<QTemporaryDir>();
        const QString file = blocker_->filePath(QStringLiteral("file"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(file));
    }
    void RestoreSettingsFolder() { qputenv("XDG_CONFIG_HOME", configHome_); }

private:
    QByteArray configHome_ = qgetenv("XDG_CONFIG_HOME");
    std::unique_ptr<QTemporaryDir> blocker_;
};

TEST_F(SettingsTest, FirstStartKeepsTheDesignAndTheFirstCloseWritesAll32Values) {
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_FALSE(Exists()); // the load writes nothing
    ExpectPortsAsDesigned();
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), -1);
    EXPECT_EQ(Str(form->GpsSerBaudRateCombo->currentText()), "br4800");
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), "3600");
    ExpectUserButtons(0);
    ExpectStation(false);

    const RegistryStore saved = CloseAndRead();
    EXPECT_EQ(saved.KeyPaths(),
              QStringList({QStringLiteral("Software"), QStringLiteral("Software\\VarnholmSystems"),
                           MainKey(), SubKey("FormInfo"), SubKey("User_Info"),
                           SubKey("User_Custom"), SubKey("Radio_Serial"), SubKey("GPS_Serial")}));
    EXPECT_TRUE(saved.Values(MainKey()).empty());
    std::vector<std::string> names, expected;
    for (const char* key : {"FormInfo", "User_Info", "User_Custom", "Radio_Serial", "GPS_Serial"})
        for (const RegistryValue& v : saved.Values(SubKey(key)))
            names.push_back(std::string(key) + "\\" + Str(v.name) + ":" + std::to_string(v.type));
    for (const StoredValue& v : kValueOrder)
        expected.push_back(std::string(v.key) + "\\" + v.name + ":" + std::to_string(v.type));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), 32u);

    // Ports closed: no name, baud -1, flow off, whatever the controls show.
    EXPECT_EQ(Str(Text(saved, "Radio_Serial", "CatSerCommPort")), "");
    EXPECT_EQ(Dword(saved, "Radio_Serial", "CatSerCommBaudrate"), -1);
    EXPECT_EQ(Dword(saved, "Radio_Serial", "CatSerCommRTS"), 0);
    EXPECT_EQ(Str(Text(saved, "GPS_Serial", "GpsSerCommPort")), "");
    EXPECT_EQ(Dword(saved, "GPS_Serial", "GpsSerCommBaudrate"), -1);
    EXPECT_EQ(Dword(saved, "GPS_Serial", "GpsSyncInterval"), 3600);
    EXPECT_EQ(Str(Text(saved, "User_Custom", "Usr3Caption")), "Med Pwr");
    EXPECT_EQ(Dword(saved, "FormInfo", "StyleIndex"),
              form->cbxVclStyles->findText(QStringLiteral("Carbon")));
}

TEST_F(SettingsTest, AllValuesSurviveARestart) {
    Write(Complete());
    Restart();
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    ExpectStation(true);
    ExpectUserButtons(5);
    EXPECT_EQ(form->cbxVclStyles->currentIndex(), 3);
    EXPECT_EQ(Str(TStyleManager::ActiveStyleName()), Str(form->cbxVclStyles->itemText(3)));
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), "1800");
    ExpectPortsAsDesigned();
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), -1); // not read for an empty port name
    EXPECT_FALSE(form->FlowCtrlCheckBox->isChecked());
    // The window keeps the stored outer size; the place only picks the monitor.
    EXPECT_EQ(form->size() + form->FrameExtra(), QSize(1078, 760));

    const RegistryStore saved = CloseAndRead();
    const RegistryStore stored = Complete();
    for (const StoredValue& v : kValueOrder) {
        const RegistryValue* was = stored.FindValue(SubKey(v.key), QLatin1String(v.name));
        const RegistryValue* now = saved.FindValue(SubKey(v.key), QLatin1String(v.name));
        ASSERT_NE(now, nullptr) << v.name;
        EXPECT_EQ(now->type, was->type) << v.name;
        if (std::string(v.name) != "Top" && std::string(v.name) != "Left") {
            EXPECT_EQ(now->data.toHex().toStdString(), was->data.toHex().toStdString()) << v.name;
        }
    }
}

TEST_F(SettingsTest, WindowSizeHoldsWithinTheLimits) {
    const struct {
        int width, height;
        QSize outer;
    } rows[] = {{500, 300, {1075, 675}},
                {5000, 5000, {1080, 800}},
                {1076, 700, {1076, 700}},
                {INT_MIN, INT_MAX, {1075, 800}}};
    for (const auto& row : rows) {
        RegistryStore s = Complete();
        SetDword(s, "FormInfo", "Width", row.width);
        SetDword(s, "FormInfo", "Height", row.height);
        SetDword(s, "FormInfo", "Top", INT_MIN);
        SetDword(s, "FormInfo", "Left", INT_MAX);
        Write(s);
        Restart();
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(form->size() + form->FrameExtra(), row.outer) << row.width << "x" << row.height;
    }
}

TEST_F(SettingsTest, MissingFormInfoIsCreatedAndTheOtherGroupsStillLoad) {
    RegistryStore s = Complete();
    s.DeleteKey(SubKey("FormInfo"));
    Write(s);
    Restart();
    EXPECT_EQ(errors, QStringList({QStringLiteral("Failed to get data for 'Top'\n"
                                                  "Failed to get data for 'Left'\n"
                                                  "Failed to get data for 'Height'\n"
                                                  "Failed to get data for 'Width'\n"
                                                  "Failed to get data for 'StyleIndex'")}));
    ExpectStation(true);
    ExpectUserButtons(5);
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), "1800");
    EXPECT_EQ(Str(TStyleManager::ActiveStyleName()), "Carbon");
    // The load's registry object created the empty key and wrote it on release.
    const RegistryStore now = Read();
    EXPECT_TRUE(now.KeyExists(SubKey("FormInfo")));
    EXPECT_TRUE(now.Values(SubKey("FormInfo")).empty());
}

// A start over a file with one bad value, then a close: every other value
// comes back as it was stored, the bad one is written anew from its control.
TEST_F(SettingsTest, OneBadValueCostsNoOtherValueAtTheNextClose) {
    RegistryStore s = Complete();
    s.DeleteValue(SubKey("FormInfo"), QStringLiteral("Top"));
    Write(s);
    Restart();
    EXPECT_EQ(errors, QStringList({QStringLiteral("Failed to get data for 'Top'")}));
    errors.clear();
    const RegistryStore saved = CloseAndRead();
    const RegistryStore stored = Complete();
    for (const StoredValue& v : kValueOrder) {
        if (std::string(v.name) == "Top" || std::string(v.name) == "Left")
            continue; // the window is centred on its monitor
        const RegistryValue* was = stored.FindValue(SubKey(v.key), QLatin1String(v.name));
        const RegistryValue* now = saved.FindValue(SubKey(v.key), QLatin1String(v.name));
        ASSERT_NE(now, nullptr) << v.name;
        EXPECT_EQ(now->data.toHex().toStdString(), was->data.toHex().toStdString()) << v.name;
    }
    EXPECT_NE(saved.FindValue(SubKey("FormInfo"), QStringLiteral("Top")), nullptr);
}

struct LoadCase {
    const char* name;
    std::function<void(RegistryStore&)> change;
    const char* error; // nullptr: no error box; one line per failed value
    int userButtonsRestored;
    bool stationRestored;
    const char* emptyStationValue; // a station value expected empty, or nullptr
    const char* syncInterval;
    int designBox = -1; // a user button whose box keeps its design state
    QSize outer = {1078, 760};
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsLoad : public SettingsTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    void BeforeCreate() override {
        SettingsTest::BeforeCreate();
        RegistryStore s = Complete();
        GetParam().change(s);
        Write(s);
    }
};

// A value that cannot be read keeps its control's design value and is named
// in the one error box; every other value loads. A missing text is simply
// empty, a missing group is skipped without a message.
TEST_P(SettingsLoad, LoadsEveryReadableValueAndNamesTheOthers) {
    const LoadCase& c = GetParam();
    EXPECT_EQ(errors, c.error ? QStringList({QString::fromUtf8(c.error)}) : QStringList());
    ExpectStation(c.stationRestored, c.emptyStationValue);
    ExpectUserButtons(c.userButtonsRestored, c.designBox);
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), c.syncInterval);
    EXPECT_EQ(form->size() + form->FrameExtra(), c.outer);
}

const QSize kDesignOuter = WindowDesign::ClientSize + WindowDesign::DesignFrame;

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    ::testing::Values(
        LoadCase{"Usr3ButtonEnabledMissing",
                 [](RegistryStore& s) {
                     s.DeleteValue(SubKey("User_Custom"), QStringLiteral("Usr3ButtonEnabled"));
                 },
                 "Failed to get data for 'Usr3ButtonEnabled'", 5, true, nullptr, "1800", 2},
        LoadCase{"TopAsTwoCharacterText",
                 [](RegistryStore& s) { SetText(s, "FormInfo", "Top", QStringLiteral("12")); },
                 "Failed to get data for 'Top'", 5, true, nullptr, "1800"},
        LoadCase{"TopAsOneCharacterText",
                 [](RegistryStore& s) { SetText(s, "FormInfo", "Top", QStringLiteral("1")); },
                 "Invalid data type for 'Top'", 5, true, nullptr, "1800"},
        LoadCase{"TopAsEmptyText",
                 [](RegistryStore& s) { SetText(s, "FormInfo", "Top", QString()); },
                 "Invalid data type for 'Top'", 5, true, nullptr, "1800"},
        LoadCase{"HeightAndWidthMissing",
                 [](RegistryStore& s) {
                     s.DeleteValue(SubKey("FormInfo"), QStringLiteral("Height"));
                     s.DeleteValue(SubKey("FormInfo"), QStringLiteral("Width"));
                 },
                 "Failed to get data for 'Height'\nFailed to get data for 'Width'", 5, true,
                 nullptr, "1800", -1, kDesignOuter},
        LoadCase{"StyleIndexMissing",
                 [](RegistryStore& s) {
                     s.DeleteValue(SubKey("FormInfo"), QStringLiteral("StyleIndex"));
                 },
                 "Failed to get data for 'StyleIndex'", 5, true, nullptr, "1800"},
        LoadCase{"MyStateAsNumber",
                 [](RegistryStore& s) { SetDword(s, "User_Info", "MyState", 7); },
                 "Invalid data type for 'MyState'", 5, true, "MyState", "1800"},
        LoadCase{"ThreeGroupsWithABadValue",
                 [](RegistryStore& s) {
                     SetText(s, "FormInfo", "Left", QStringLiteral("west"));
                     s.DeleteValue(SubKey("User_Custom"), QStringLiteral("Usr1ButtonEnabled"));
                     SetText(s, "GPS_Serial", "GpsSyncInterval", QStringLiteral("soon"));
                 },
                 "Failed to get data for 'Left'\n"
                 "Failed to get data for 'Usr1ButtonEnabled'\n"
                 "Failed to get data for 'GpsSyncInterval'",
                 5, true, nullptr, "3600", 0},
        LoadCase{
            "MyStateMissing",
            [](RegistryStore& s) { s.DeleteValue(SubKey("User_Info"), QStringLiteral("MyState")); },
            nullptr, 5, true, "MyState", "1800"},
        LoadCase{"UserInfoMissing", [](RegistryStore& s) { s.DeleteKey(SubKey("User_Info")); },
                 nullptr, 5, false, nullptr, "1800"},
        LoadCase{"UserCustomMissing", [](RegistryStore& s) { s.DeleteKey(SubKey("User_Custom")); },
                 nullptr, 0, true, nullptr, "1800"},
        LoadCase{"SyncIntervalBelowTheMinimum",
                 [](RegistryStore& s) { SetDword(s, "GPS_Serial", "GpsSyncInterval", 120); },
                 nullptr, 5, true, nullptr, "600"},
        LoadCase{"SyncIntervalMissing",
                 [](RegistryStore& s) {
                     s.DeleteValue(SubKey("GPS_Serial"), QStringLiteral("GpsSyncInterval"));
                 },
                 "Failed to get data for 'GpsSyncInterval'", 5, true, nullptr, "3600"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AStyleIndexOutsideTheListKeepsTheActiveStyle) {
    const int count = form->cbxVclStyles->count();
    const struct {
        int index;
        const char* style;
    } rows[] = {{-1, "Carbon"}, {count, "Carbon"}, {count + 7, "Carbon"}, {0, "Windows"}};
    for (const auto& row : rows) {
        RegistryStore s = Complete();
        SetDword(s, "FormInfo", "StyleIndex", row.index);
        Write(s);
        Restart();
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(Str(TStyleManager::ActiveStyleName()), row.style) << row.index;
        EXPECT_EQ(Str(form->cbxVclStyles->currentText()), row.style) << row.index;
        ExpectStation(true); // the rest loads normally
    }
}

// The box's handler shows the button with the caption edit's design text; a
// different stored caption then follows through the edit's change handler.
TEST_F(SettingsTest, UserButtonHandlersRunInTheOrderTheControlsChange) {
    const struct {
        const char* stored;
        QStringList seen;
    } rows[] = {{"Med Pwr", {QStringLiteral("box: Med Pwr")}},
                {"Tune", {QStringLiteral("box: Med Pwr"), QStringLiteral("edit: Tune")}}};
    for (const auto& row : rows) {
        RegistryStore s = Complete();
        SetDword(s, "User_Custom", "Usr3ButtonEnabled", 1);
        SetText(s, "User_Custom", "Usr3Caption", QLatin1String(row.stored));
        Write(s);
        QStringList seen;
        Restart([&] {
            // Connected after the window's own handlers, so these see their effect.
            QObject::connect(form->Usr3_CheckBox, &QCheckBox::toggled, form, [&] {
                seen << QStringLiteral("box: ") + form->User3_Button->Caption();
            });
            QObject::connect(form->Usr3_ButtonCaptionEdit, &QLineEdit::textChanged, form, [&] {
                seen << QStringLiteral("edit: ") + form->User3_Button->Caption();
            });
        });
        EXPECT_EQ(seen, row.seen) << row.stored;
        EXPECT_TRUE(form->User3_Button->isVisibleTo(form));
        EXPECT_EQ(Str(form->User3_Button->Caption()), row.stored);
    }
}

TEST_F(SettingsTest, AStoredPortThatIsGoneIsLoggedAndTheGpsGroupStillLoads) {
    RegistryStore s = Complete();
    SetText(s, "Radio_Serial", "CatSerCommPort", QStringLiteral("/dev/zorvdesk-no-such-port"));
    SetDword(s, "Radio_Serial", "CatSerCommBaudrate", 99); // matches no entry
    SetDword(s, "Radio_Serial", "CatSerCommRTS", 1);
    SetText(s, "GPS_Serial", "GpsSerCommPort", QStringLiteral("/dev/zorvdesk-no-such-gps"));
    SetDword(s, "GPS_Serial", "GpsSerCommBaudrate", br4800);
    Write(s);
    Restart();
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_EQ(Str(form->SerialComPortCombo->currentText()), "/dev/zorvdesk-no-such-port");
    EXPECT_EQ(Str(form->GpsSerPortCombo->currentText()), "/dev/zorvdesk-no-such-gps");
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Unable to open GPS COM port")));
    EXPECT_FALSE(form->GpsSerComm->Active());
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), -1);
    EXPECT_TRUE(form->FlowCtrlCheckBox->isChecked());
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Unable to open Yaesu COM port")));
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), "1800");

    // Not given up: both are saved back as they were stored, the rate that
    // names no entry included.
    const RegistryStore saved = CloseAndRead();
    EXPECT_EQ(Str(Text(saved, "Radio_Serial", "CatSerCommPort")), "/dev/zorvdesk-no-such-port");
    EXPECT_EQ(Dword(saved, "Radio_Serial", "CatSerCommBaudrate"), 99);
    EXPECT_EQ(Dword(saved, "Radio_Serial", "CatSerCommRTS"), 1);
    EXPECT_EQ(Str(Text(saved, "GPS_Serial", "GpsSerCommPort")), "/dev/zorvdesk-no-such-gps");
    EXPECT_EQ(Dword(saved, "GPS_Serial", "GpsSerCommBaudrate"), int(br4800));
}

// Both ports open during the load; the power-on commands and their waits
// happen before the create handler returns, before the window shows.
TEST_F(SettingsTest, ARestartReopensBothPortsAndSwitchesTheRadioOn) {
    Pty radio;
    Pty gps;
    RegistryStore s = Complete();
    SetText(s, "Radio_Serial", "CatSerCommPort", radio.SlavePath());
    SetDword(s, "Radio_Serial", "CatSerCommBaudrate", br38400);
    SetDword(s, "Radio_Serial", "CatSerCommRTS", 1);
    SetText(s, "GPS_Serial", "GpsSerCommPort", gps.SlavePath());
    SetDword(s, "GPS_Serial", "GpsSerCommBaudrate", br9600);
    Write(s);
    clock.sleeps.clear();
    Restart();
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_EQ(Str(form->SerialComPortCombo->currentText()), Str(radio.SlavePath()));
    EXPECT_EQ(form->BaudRateCombo->currentIndex(), int(br38400));
    EXPECT_EQ(Str(form->BaudRateCombo->currentText()), "br38400");
    EXPECT_TRUE(form->FlowCtrlCheckBox->isChecked());
    ASSERT_TRUE(form->CatSerComm->Active());
    EXPECT_EQ(form->CatSerComm->Baudrate(), br38400);
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Yaesu: %1 opened.").arg(radio.SlavePath())));
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{1200, 100}));
    EXPECT_EQ(radio.ReadUntil("PS1;PS1;PS1;"), "PS1;PS1;PS1;");
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(form->GpsSerComm->Active());
    EXPECT_EQ(Str(form->GpsSerPortCombo->currentText()), Str(gps.SlavePath()));
    EXPECT_EQ(form->GpsSerBaudRateCombo->currentIndex(), int(br9600));
    EXPECT_EQ(form->GpsSerComm->Baudrate(), br9600);
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("GPS: %1 opened.").arg(gps.SlavePath())));
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), "1800");

    const RegistryStore saved = CloseAndRead();
    EXPECT_EQ(Str(Text(saved, "Radio_Serial", "CatSerCommPort")), Str(radio.SlavePath()));
    EXPECT_EQ(Dword(saved, "Radio_Serial", "CatSerCommBaudrate"), int(br38400));
    EXPECT_EQ(Dword(saved, "Radio_Serial", "CatSerCommRTS"), 1);
    EXPECT_EQ(Str(Text(saved, "GPS_Serial", "GpsSerCommPort")), Str(gps.SlavePath()));
    EXPECT_EQ(Dword(saved, "GPS_Serial", "GpsSerCommBaudrate"), int(br9600));
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_FALSE(form->GpsSerComm->Active());
}

TEST_F(SettingsTest, ADamagedFileIsSetAsideAndTheConsoleStartsAsDesigned) {
    WriteBytes("Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\FormInfo]\r\n"
               "\"Top\"=dword:00000010\r\n"
               "\"Left\"=dword:0000001g\r\n");
    Restart();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0].indexOf(Path()), -1) << Str(errors[0]);
    EXPECT_NE(errors[0].indexOf(QStringLiteral("line 5")), -1) << Str(errors[0]);
    ASSERT_EQ(SetAside().size(), 1);
    EXPECT_NE(errors[0].indexOf(SetAside()[0]), -1) << Str(errors[0]);
    EXPECT_FALSE(Exists());
    ExpectPortsAsDesigned();
    ExpectStation(false);
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), "3600");

    errors.clear();
    const RegistryStore saved = CloseAndRead();
    EXPECT_TRUE(errors.isEmpty());
    size_t values = 0;
    for (const QString& key : saved.KeyPaths())
        values += saved.Values(key).size();
    EXPECT_EQ(values, 32u);
    EXPECT_EQ(SetAside().size(), 1);
}

const QByteArray kDamagedFile =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\FormInfo]\r\n"
    "\"Left\"=dword:0000001g\r\n";

// On a file system with neither a rename that keeps what stands at the new
// name nor hard links (many FUSE mounts of synced folders), the damaged file
// is still kept aside, by a plain rename, and the close saves a fresh file.
TEST_F(SettingsTest, ADamagedFileIsKeptAsideWithoutExclusiveRenameOrLinks) {
    if (RanWithFailingCalls(NoExclusiveRenameNorLinks()))
        return;
    WriteBytes(kDamagedFile);
    Restart();
    ASSERT_EQ(errors.size(), 1);
    ASSERT_EQ(SetAside().size(), 1);
    const QString aside = QFileInfo(Path()).dir().filePath(SetAside()[0]);
    EXPECT_NE(errors[0].indexOf(aside), -1) << Str(errors[0]);
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kDamagedFile);
    ExpectPortsAsDesigned();

    errors.clear();
    const RegistryStore saved = CloseAndRead();
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_EQ(Dword(saved, "GPS_Serial", "GpsSyncInterval"), 3600);
    EXPECT_EQ(SetAside().size(), 1);
}

// Where the damaged file cannot be renamed at all, it outlives the start and
// the close whole: the box at start says the console does not save over it,
// the window closes all the same, and standard error names what the close
// did not save.
TEST_F(SettingsTest, ADamagedFileThatCannotBeKeptAsideOutlivesTheClose) {
    if (RanWithFailingCalls(NoRenameNorLinks()))
        return;
    WriteBytes(kDamagedFile);
    Restart();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0].indexOf(QStringLiteral("does not save over it")), -1) << Str(errors[0]);
    EXPECT_EQ(ReadBytes(), kDamagedFile);
    ExpectPortsAsDesigned();
    EXPECT_EQ(Str(form->SyncIntervalEdit->Text()), "3600");

    errors.clear();
    WarningRecorder warnings;
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_EQ(ReadBytes(), kDamagedFile);
    EXPECT_TRUE(SetAside().isEmpty());
    const QString all = warnings.All();
    for (const QString& named :
         {QStringLiteral("Not saved: [") + MainKey() + u']',
          QStringLiteral("[") + SubKey("FormInfo") +
              QStringLiteral("] Top, Left, Height, Width, StyleIndex;"),
          QStringLiteral("[") + SubKey("GPS_Serial") +
              QStringLiteral("] GpsSerCommPort, GpsSerCommBaudrate, GpsSyncInterval")})
        EXPECT_NE(all.indexOf(named), -1) << Str(named) << " in: " << Str(all);
}

// The save fails before anything is written, the close is abandoned and the
// ports stay open; closing again once the folder is back saves and closes.
TEST_F(SettingsTest, AnUnwritableFolderFailsTheSaveAndKeepsTheWindowOpen) {
    Pty radio;
    RegistryStore s = Complete();
    SetText(s, "Radio_Serial", "CatSerCommPort", radio.SlavePath());
    SetDword(s, "Radio_Serial", "CatSerCommBaudrate", br38400);
    Write(s);
    Restart();
    ASSERT_TRUE(form->CatSerComm->Active());

    MakeSettingsFolderUnwritable();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(
        errors,
        QStringList({QStringLiteral("Failed to create key Software\\VarnholmSystems\\Zorvdesk")}));
    EXPECT_TRUE(form->CatSerComm->Active());

    RestoreSettingsFolder();
    errors.clear();
    const RegistryStore saved = CloseAndRead();
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_EQ(Str(Text(saved, "Radio_Serial", "CatSerCommPort")), Str(radio.SlavePath()));
}

// Texts far beyond Qt's default edit limit of 32767 characters come back
// whole, and are saved back whole.
TEST_F(SettingsTest, LongTextsSurviveALoadAndASave) {
    const QString longText = QString(40000, u'x') + QStringLiteral("END");
    const std::pair<const char*, const char*> stored[] = {{"User_Info", "MyCall"},
                                                          {"User_Info", "Antenna"},
                                                          {"User_Custom", "Usr2Caption"},
                                                          {"User_Custom", "User5Command"}};
    RegistryStore s = Complete();
    for (const auto& [key, name] : stored)
        SetText(s, key, name, longText);
    Write(s);
    Restart();
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_EQ(form->LogBookMyCallEdit->Text().size(), longText.size());
    EXPECT_EQ(form->AntennaEdit->Text().size(), longText.size());
    EXPECT_EQ(form->Usr2_ButtonCaptionEdit->Text().size(), longText.size());
    EXPECT_EQ(form->Usr5_ButtonCommandEdit->Text().size(), longText.size());

    const RegistryStore saved = CloseAndRead();
    for (const auto& [key, name] : stored)
        EXPECT_EQ(Text(saved, key, name).size(), longText.size()) << name;
}

// The next start reads no file beyond the limit, so the save writes none: a
// value that would take the file past it keeps what the file held and is
// named, every other setting is saved, and the window stays open.
TEST_F(SettingsTest, AValueTooLargeForTheFileCostsNoOtherSetting) {
    // As the operator does it: other settings changed, then 2.2 million
    // characters pasted into "Station Call:".
    Write(Complete());
    Restart();
    form->OperatorEdit->SetText(QStringLiteral("W9NEW"));
    form->Usr2_ButtonCaptionEdit->SetText(QStringLiteral("Split 2"));
    QGuiApplication::clipboard()->setText(QString(2200000, u'P'));
    form->LogBookMyCallEdit->selectAll();
    form->LogBookMyCallEdit->paste();
    ASSERT_EQ(form->LogBookMyCallEdit->Text().size(), 2200000);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Failed to set data for 'MyCall'")});
    EXPECT_EQ(form->LogBookMyCallEdit->Text().size(), 2200000); // still there to be shortened
    const RegistryStore saved = Read();
    EXPECT_EQ(Str(Text(saved, "User_Info", "MyCall")), "K1ABC"); // what the file held
    EXPECT_EQ(Str(Text(saved, "User_Info", "Operator")), "W9NEW");
    EXPECT_EQ(Str(Text(saved, "User_Custom", "Usr2Caption")), "Split 2");
    EXPECT_EQ(Dword(saved, "GPS_Serial", "GpsSyncInterval"), 1800);

    // Shortened, it is saved, and the next start has every setting.
    errors.clear();
    form->LogBookMyCallEdit->SetText(QStringLiteral("K1NEW"));
    EXPECT_TRUE(form->close()) << Str(errors.join(u'\n'));
    Restart();
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_EQ(Str(form->LogBookMyCallEdit->Text()), "K1NEW");
    EXPECT_EQ(Str(form->OperatorEdit->Text()), "W9NEW");
    EXPECT_EQ(Str(form->Usr2_ButtonCaptionEdit->Text()), "Split 2");
}

// Save and load meet at the same byte: the longest call sign that still
// fits makes the file exactly as large as a start reads; one character more
// is refused by the save, one byte more by the load.
TEST_F(SettingsTest, SaveAndLoadShareTheFileLimitToTheByte) {
    // The file as this window writes it with an empty call sign: each
    // character of the call then adds one byte.
    Write(Complete());
    Restart();
    form->LogBookMyCallEdit->SetText(QString());
    ASSERT_TRUE(form->close()) << Str(errors.join(u'\n'));
    const qint64 rest = ReadBytes().size();
    const qint64 largest = RegistryStore::kMaxFileBytes - rest;
    RecordProperty("LongestCallSign", std::to_string(largest));

    Restart();
    form->LogBookMyCallEdit->SetText(QString(largest + 1, u'K'));
    EXPECT_FALSE(form->close());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Failed to set data for 'MyCall'")});
    EXPECT_EQ(ReadBytes().size(), rest);

    errors.clear();
    form->LogBookMyCallEdit->SetText(QString(largest, u'K'));
    EXPECT_TRUE(form->close()) << Str(errors.join(u'\n'));
    EXPECT_EQ(ReadBytes().size(), RegistryStore::kMaxFileBytes);
    Restart();
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    EXPECT_EQ(form->LogBookMyCallEdit->Text().size(), largest);
    ExpectUserButtons(5);

    ASSERT_TRUE(form->close());
    WriteBytes(ReadBytes() + ';'); // a comment line: still a sound file, one byte too large
    Restart();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0].indexOf(QStringLiteral("larger than")), -1) << Str(errors[0]);
    EXPECT_EQ(SetAside().size(), 1);
    ExpectStation(false);
}

// The port names are texts of the settings too (the interval edit holds a number).
TEST_F(SettingsTest, EveryStoredTextEditTakesAnyLength) {
    const QString longText(100000, u'p');
    for (QLineEdit* edit : {static_cast<QLineEdit*>(form->Usr4_ButtonCommandEdit),
                            form->SerialComPortCombo->lineEdit(), form->GpsSerPortCombo->lineEdit(),
                            static_cast<QLineEdit*>(form->MyStateEdit)}) {
        edit->setText(longText);
        EXPECT_EQ(edit->text().size(), longText.size()) << Str(edit->objectName());
    }
}

// The operator closed the window, the save failed and its error box waits
// for a click; then the desktop logs out. The signal ends the console all the
// same, with the exit code that tells it.
TEST_F(SettingsTest, AQuitSignalWhileTheSaveErrorIsShownEndsTheConsole) {
    form->show();
    CloseOnQuitSignals(form);
    MakeSettingsFolderUnwritable();
    bool signalled = false;
    SetErrorBoxSink([&](const QString& message) {
        errors << message;
        if (signalled)
            return;
        signalled = true;
        ASSERT_EQ(::raise(SIGTERM), 0);
        QCoreApplication::processEvents(); // what the box's own event loop does
    });
    QTimer::singleShot(0, form, [this] { form->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(10000);
    const int code = QCoreApplication::exec();
    watchdog.stop();
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    RestoreSettingsFolder();

    EXPECT_EQ(code, 128 + SIGTERM);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(Str(errors.first()), "Failed to create key Software\\VarnholmSystems\\Zorvdesk");
    EXPECT_TRUE(form->isVisible()); // no close went through: the program ends around it
}

} // namespace
