// The operator's settings between runs: loaded into the controls at start,
// saved from the controls at close. There is no settings object: the controls
// hold the settings while the console runs.
#include <QCheckBox>
#include <QComboBox>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/TForm1.h"
#include "cat/IntParse.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/StyleManager.h"
#include "platform/serial/VaComm.h"
#include "platform/system/Registry.h"

namespace {

const QString kMainKey = QStringLiteral("Software\\VarnholmSystems\\Zorvdesk");
const QString kSelectPort = QStringLiteral("<sel port>");

QString SubKey(const char* name) {
    return kMainKey + u'\\' + QLatin1String(name);
}

// Names of the user-button values: "Usr1ButtonEnabled", "Usr1Caption",
// "User1Command" for button 1.
QString UserValue(const char* prefix, int member, const char* suffix) {
    return QLatin1String(prefix) + QString::number(member + 1) + QLatin1String(suffix);
}

// Setting a combo box's text from code runs none of its handlers.
void SetComboText(QComboBox* combo, const QString& text) {
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentText(text);
}

// Window coordinates beyond what any desktop spans would only overflow the
// placement arithmetic; the window is centred on a monitor anyway.
constexpr int kCoordinateLimit = 1 << 20;

int ClampCoordinate(int value) {
    return qBound(-kCoordinateLimit, value, kCoordinateLimit);
}

// A stored outer size, turned into the client size the limits allow.
int ClientExtent(int outer, int frame, int minimum, int maximum) {
    return int(std::clamp<qint64>(qint64(outer) - frame, minimum, maximum));
}

// The station data group, in the order of its values.
std::array<std::pair<const char*, TLabeledEdit*>, 6> StationFields(const TForm1* form) {
    return {{{"MyCall", form->LogBookMyCallEdit},
             {"Operator", form->OperatorEdit},
             {"Rig", form->RigEdit},
             {"Antenna", form->AntennaEdit},
             {"MyGrid", form->LogbookGridEdit},
             {"MyState", form->MyStateEdit}}};
}

// A port is stored while it is open, and while it is kept as chosen though
// closed and its combo still shows it (see TForm1::KeptPortChoice); any other
// closed port is stored as "no port" (empty name, baud -1), so the next start
// leaves its controls as designed.
struct StoredPort {
    QString name;
    int baudrate = -1;
    bool chosen = false;
};

StoredPort PortToStore(const TVaComm& port, const std::optional<TForm1::KeptPortChoice>& kept,
                       const QComboBox* portCombo) {
    if (port.Active())
        return {port.DeviceName(), int(port.Baudrate()), true};
    if (kept && kept->Name == portCombo->currentText())
        return {kept->Name, kept->Baudrate, true};
    return {};
}

void WritePort(TRegistry& reg, const StoredPort& port, const char* nameValue,
               const char* baudValue) {
    reg.WriteString(QLatin1String(nameValue), port.name);
    reg.WriteInteger(QLatin1String(baudValue), port.baudrate);
}

} // namespace

namespace {

// One bad value must not cost the others: a value that cannot be read keeps
// its control's design value, the load goes on, and the errors are raised
// together at the end, one message line per failed value.
class ValueLoader {
public:
    explicit ValueLoader(TRegistry& reg) : reg_(reg) {}

    std::optional<int> Integer(const QString& name) {
        return Read([&] { return reg_.ReadInteger(name); });
    }
    std::optional<bool> Bool(const QString& name) {
        return Read([&] { return reg_.ReadBool(name); });
    }
    std::optional<QString> String(const QString& name) {
        return Read([&] { return reg_.ReadString(name); });
    }

    void RaiseFailures() const {
        if (!failures_.isEmpty())
            throw ERegistryException(failures_.join(u'\n').toStdString());
    }

private:
    template <class F> auto Read(F&& read) -> std::optional<decltype(read())> {
        try {
            return read();
        } catch (const ERegistryException& e) {
            failures_ << QString::fromStdString(e.what());
            return std::nullopt;
        }
    }

    TRegistry& reg_;
    QStringList failures_;
};

} // namespace

void TForm1::LoadRegistrySettings() {
    TRegistry reg;
    ValueLoader load(reg);

    // Only the main key is tested: FormInfo is opened with creation, so a
    // missing FormInfo fails at each of its values.
    if (reg.KeyExists(kMainKey) && reg.OpenKey(SubKey("FormInfo"), true)) {
        // Top and Left only choose the monitor: the window is centred on the
        // monitor under the restored rectangle when it is first shown.
        if (const auto top = load.Integer(QStringLiteral("Top")))
            move(pos().x(), ClampCoordinate(*top));
        if (const auto left = load.Integer(QStringLiteral("Left")))
            move(ClampCoordinate(*left), pos().y());
        if (const auto height = load.Integer(QStringLiteral("Height")))
            resize(width(),
                   ClientExtent(*height, FrameExtra().height(), minimumHeight(), maximumHeight()));
        if (const auto width = load.Integer(QStringLiteral("Width")))
            resize(ClientExtent(*width, FrameExtra().width(), minimumWidth(), maximumWidth()),
                   this->height());

        const auto style = load.Integer(QStringLiteral("StyleIndex"));
        if (style && *style >= 0 && *style < cbxVclStyles->count()) {
            cbxVclStyles->setCurrentIndex(*style);
            TStyleManager::SetStyle(cbxVclStyles->currentText());
        }
    }
    reg.CloseKey();

    if (reg.KeyExists(SubKey("User_Info")) && reg.OpenKey(SubKey("User_Info"), true)) {
        for (const auto& [name, edit] : StationFields(this))
            if (const auto text = load.String(QLatin1String(name)))
                edit->SetText(*text);
        reg.CloseKey();
    }

    if (reg.KeyExists(SubKey("User_Custom")) && reg.OpenKey(SubKey("User_Custom"), true)) {
        // Ticking a box shows its button with the caption edit's text as it
        // stands (still the design text); the stored caption then reaches the
        // button through the caption edit's change handler.
        const auto members = UserButtons();
        for (int i = 0; i < int(members.size()); ++i) {
            const UserButtonMember& m = members[size_t(i)];
            if (const auto enabled = load.Bool(UserValue("Usr", i, "ButtonEnabled")))
                m.CheckBox->setChecked(*enabled);
            if (const auto caption = load.String(UserValue("Usr", i, "Caption")))
                m.CaptionEdit->SetText(*caption);
            if (const auto command = load.String(UserValue("User", i, "Command")))
                m.CommandEdit->SetText(*command);
        }
        reg.CloseKey();
    }

    if (reg.KeyExists(SubKey("Radio_Serial")) && reg.OpenKey(SubKey("Radio_Serial"), true)) {
        // A port name that cannot be read is no port name.
        SetComboText(SerialComPortCombo,
                     load.String(QStringLiteral("CatSerCommPort")).value_or(QString()));
        if (!SerialComPortCombo->currentText().isEmpty()) {
            const auto baud = load.Integer(QStringLiteral("CatSerCommBaudrate"));
            if (baud)
                BaudRateCombo->setCurrentIndex(*baud);
            if (const auto flow = load.Bool(QStringLiteral("CatSerCommRTS")))
                FlowCtrlCheckBox->setChecked(*flow);
            // Switches the radio on, waits included, before the window shows.
            OpenCatPort();
            // A radio switched on after the console is still the one chosen:
            // kept as stored (a rate that could not be read as the combo has it).
            if (!CatSerComm->Active())
                CatPortKept = KeptPortChoice{SerialComPortCombo->currentText(),
                                             baud.value_or(BaudRateCombo->currentIndex())};
        } else {
            SetComboText(SerialComPortCombo, kSelectPort);
        }
        reg.CloseKey();
    }

    if (reg.KeyExists(SubKey("GPS_Serial")) && reg.OpenKey(SubKey("GPS_Serial"), true)) {
        SetComboText(GpsSerPortCombo,
                     load.String(QStringLiteral("GpsSerCommPort")).value_or(QString()));
        if (!GpsSerPortCombo->currentText().isEmpty()) {
            const auto baud = load.Integer(QStringLiteral("GpsSerCommBaudrate"));
            if (baud)
                GpsSerBaudRateCombo->setCurrentIndex(*baud);
            OpenGpsPort();
            if (!GpsSerComm->Active())
                GpsPortKept = KeptPortChoice{GpsSerPortCombo->currentText(),
                                             baud.value_or(GpsSerBaudRateCombo->currentIndex())};
        } else {
            SetComboText(GpsSerPortCombo, kSelectPort);
        }
        // The edit's change handler raises an interval below 600 to "600".
        if (const auto interval = load.Integer(QStringLiteral("GpsSyncInterval")))
            SyncIntervalEdit->SetText(QString::asprintf("%i", *interval));
        reg.CloseKey();
    }

    load.RaiseFailures();
}

void TForm1::SaveRegistrySettings() {
    TRegistry reg;
    reg.CreateKey(kMainKey);

    if (reg.OpenKey(SubKey("FormInfo"), true)) {
        // The outer window, frame included, as the size limits count it.
        const QPoint corner = frameGeometry().topLeft();
        const QSize outer = size() + FrameExtra();
        reg.WriteInteger(QStringLiteral("Top"), corner.y());
        reg.WriteInteger(QStringLiteral("Left"), corner.x());
        reg.WriteInteger(QStringLiteral("Height"), outer.height());
        reg.WriteInteger(QStringLiteral("Width"), outer.width());
        reg.WriteInteger(QStringLiteral("StyleIndex"), cbxVclStyles->currentIndex());
        reg.CloseKey();
    }

    if (reg.OpenKey(SubKey("User_Info"), true)) {
        for (const auto& [name, edit] : StationFields(this))
            reg.WriteString(QLatin1String(name), edit->Text());
        reg.CloseKey();
    }

    if (reg.OpenKey(SubKey("User_Custom"), true)) {
        const auto members = UserButtons();
        for (int i = 0; i < int(members.size()); ++i) {
            const UserButtonMember& m = members[size_t(i)];
            reg.WriteBool(UserValue("Usr", i, "ButtonEnabled"), m.CheckBox->isChecked());
            reg.WriteString(UserValue("Usr", i, "Caption"), m.CaptionEdit->Text());
            reg.WriteString(UserValue("User", i, "Command"), m.CommandEdit->Text());
        }
        reg.CloseKey();
    }

    if (reg.OpenKey(SubKey("Radio_Serial"), true)) {
        const StoredPort radio = PortToStore(*CatSerComm, CatPortKept, SerialComPortCombo);
        WritePort(reg, radio, "CatSerCommPort", "CatSerCommBaudrate");
        reg.WriteBool(QStringLiteral("CatSerCommRTS"),
                      radio.chosen && FlowCtrlCheckBox->isChecked());
        reg.CloseKey();
    }

    if (reg.OpenKey(SubKey("GPS_Serial"), true)) {
        WritePort(reg, PortToStore(*GpsSerComm, GpsPortKept, GpsSerPortCombo), "GpsSerCommPort",
                  "GpsSerCommBaudrate");
        // The interval edit always holds an integer of 600 or more by now.
        const QString interval = SyncIntervalEdit->Text();
        const auto seconds = StrToIntStrict(interval.toLocal8Bit().toStdString());
        if (!seconds)
            throw std::runtime_error(
                QStringLiteral("'%1' is not a valid integer value").arg(interval).toStdString());
        reg.WriteInteger(QStringLiteral("GpsSyncInterval"), *seconds);
        reg.CloseKey();
    }

    // Written here rather than when the object goes, so that a file that
    // cannot be written fails the save and the window stays open.
    reg.Flush();
}
