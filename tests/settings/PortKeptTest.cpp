// A stored port whose device is missing at start (a radio or receiver whose USB
// port appears only once it is switched on) stays the operator's choice: the
// close saves it as it was stored, the next start opens it once the device is
// there, and only another port or "RESET" gives it up. The same for both links.
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

#include "RegistryFiles.h"
#include "platform/serial/VaComm.h"
#include "support/FormFixture.h"
#include "support/SimProcess.h"

namespace {

using namespace RegistryFiles;

// One serial link as the settings and the operator meet it.
struct PortLink {
    const char* name;
    const char* subkey;
    const char* portValue;
    const char* baudValue;
    const char* flowValue; // nullptr: the link has no flow setting
    QComboBox* TForm1::*portCombo;
    QComboBox* TForm1::*baudCombo;
    TVaComm* TForm1::*comm;
    void (*portChange)(TForm1*);
    void (*resetClick)(TForm1*);
    const char* failedOpen; // the log line of a port that does not open
    const char* simulator;  // the tool that brings the device
    TVaBaudrate rate;       // the rate stored for it
};

const PortLink kRadio{"Radio",
                      "Radio_Serial",
                      "CatSerCommPort",
                      "CatSerCommBaudrate",
                      "CatSerCommRTS",
                      &TForm1::SerialComPortCombo,
                      &TForm1::BaudRateCombo,
                      &TForm1::CatSerComm,
                      [](TForm1* f) { f->SerialComPortComboChange(); },
                      [](TForm1* f) { f->SerialResetButtonClick(); },
                      "Unable to open Yaesu COM port",
                      "radiosim",
                      br38400};
const PortLink kGps{"Gps",
                    "GPS_Serial",
                    "GpsSerCommPort",
                    "GpsSerCommBaudrate",
                    nullptr,
                    &TForm1::GpsSerPortCombo,
                    &TForm1::GpsSerBaudRateCombo,
                    &TForm1::GpsSerComm,
                    [](TForm1* f) { f->GpsSerPortComboChange(); },
                    [](TForm1* f) { f->GpsSerResetButtonClick(); },
                    "Unable to open GPS COM port",
                    "nmeafeed",
                    br9600};

void PrintTo(const PortLink* link, std::ostream* os) {
    *os << link->name;
}

// A stored port: its name, the rate stored for it and flow control on.
RegistryStore StoredPort(const PortLink& link, const QString& name) {
    RegistryStore s = Complete();
    SetText(s, link.subkey, link.portValue, name);
    SetDword(s, link.subkey, link.baudValue, link.rate);
    if (link.flowValue)
        SetDword(s, link.subkey, link.flowValue, 1);
    return s;
}

class PortKeptFixture : public FormFixture {
public:
    // What the operator does, for the tables.
    const PortLink& Link() const { return *link_; }
    QComboBox* PortCombo() const { return form->*(link_->portCombo); }
    QComboBox* BaudCombo() const { return form->*(link_->baudCombo); }
    TVaComm* Comm() const { return form->*(link_->comm); }
    void ChoosePort(const QString& name) {
        PortCombo()->setEditText(name);
        link_->portChange(form);
    }
    void PressReset() { link_->resetClick(form); }

protected:
    int FailedOpens() const { return LogTexts().count(QLatin1String(link_->failedOpen)); }

    // What the close saved for the link: name, rate and (radio) flow.
    struct Saved {
        QString name;
        int rate;
        int flow; // -1 for a link without one
    };
    Saved CloseAndReadPort() {
        EXPECT_TRUE(form->close()) << errors.join(u'\n').toStdString();
        const RegistryStore saved = Read();
        return {Text(saved, link_->subkey, link_->portValue),
                Dword(saved, link_->subkey, link_->baudValue),
                link_->flowValue ? Dword(saved, link_->subkey, link_->flowValue) : -1};
    }

    const PortLink* link_ = nullptr;
};

class PortKeptAcrossStarts : public PortKeptFixture,
                             public ::testing::WithParamInterface<const PortLink*> {
protected:
    void BeforeCreate() override {
        link_ = GetParam();
        Write(StoredPort(Link(), device));
    }
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("switched-on-later"));
};

TEST_P(PortKeptAcrossStarts, DeviceThatAppearsAfterStartIsOpenedAtTheNextStart) {
    // Switched off at start: the open fails and is logged, the choice shows.
    EXPECT_EQ(FailedOpens(), 1);
    EXPECT_FALSE(Comm()->Active());
    EXPECT_EQ(PortCombo()->currentText(), device);
    EXPECT_EQ(BaudCombo()->currentIndex(), int(Link().rate));

    // Still off at the next start: kept again, not forgotten.
    CloseAndRestart();
    EXPECT_EQ(FailedOpens(), 1);
    EXPECT_FALSE(Comm()->Active());
    EXPECT_EQ(PortCombo()->currentText(), device);

    // Switched on while the console was closed: the next start opens it.
    SimProcess sim(QLatin1String(Link().simulator), {QStringLiteral("--link"), device});
    ASSERT_FALSE(sim.DevicePath().isEmpty());
    CloseAndRestart();
    EXPECT_EQ(FailedOpens(), 0);
    ASSERT_TRUE(Comm()->Active());
    EXPECT_EQ(Comm()->DeviceName(), device);
    EXPECT_EQ(Comm()->Baudrate(), Link().rate);
    if (Link().flowValue) {
        EXPECT_TRUE(form->FlowCtrlCheckBox->isChecked());
    }

    // Given up with "RESET": the next start opens nothing.
    PressReset();
    CloseAndRestart();
    EXPECT_FALSE(Comm()->Active());
    EXPECT_EQ(PortCombo()->currentText(), "<sel port>");
    EXPECT_EQ(FailedOpens(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, PortKeptAcrossStarts, ::testing::Values(&kRadio, &kGps),
                         [](const auto& info) { return std::string(info.param->name); });

// What the operator did between a start whose open failed and the close
// decides what the close saves.
struct KeptCase {
    const char* name;
    std::function<void(RegistryStore&, const PortLink&)> store; // changes to the stored port
    std::function<void(PortKeptFixture&)> act;
    bool kept;                   // saved under the stored name; otherwise "no port"
    int radioRate;               // the rate saved when kept; -2: the one stored
    int gpsRate;                 // likewise for the GPS
    bool rateUnreadable = false; // the load names the rate in its error box
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

const QString kMissing = QStringLiteral("/dev/zorvdesk-switched-off");
constexpr int kStoredRate = -2;

class PortKeptChoice : public PortKeptFixture,
                       public ::testing::WithParamInterface<std::tuple<const PortLink*, KeptCase>> {
protected:
    void BeforeCreate() override {
        link_ = std::get<0>(GetParam());
        RegistryStore s = StoredPort(Link(), kMissing);
        if (Case().store)
            Case().store(s, Link());
        Write(s);
    }
    const KeptCase& Case() const { return std::get<1>(GetParam()); }
};

TEST_P(PortKeptChoice, CloseSavesTheStoredPortUnlessGivenUp) {
    const KeptCase& c = Case();
    const QString unreadable =
        QStringLiteral("Failed to get data for '%1'").arg(QLatin1String(Link().baudValue));
    EXPECT_EQ(errors, c.rateUnreadable ? QStringList{unreadable} : QStringList());
    errors.clear();
    ASSERT_FALSE(Comm()->Active());
    if (c.act)
        c.act(*this);
    EXPECT_FALSE(Comm()->Active());
    const Saved saved = CloseAndReadPort();
    if (!c.kept) {
        EXPECT_EQ(saved.name, QString());
        EXPECT_EQ(saved.rate, -1);
        EXPECT_EQ(saved.flow, Link().flowValue ? 0 : -1);
        return;
    }
    const int rate = &Link() == &kRadio ? c.radioRate : c.gpsRate;
    EXPECT_EQ(saved.name, kMissing);
    EXPECT_EQ(saved.rate, rate == kStoredRate ? int(Link().rate) : rate);
    EXPECT_EQ(saved.flow, Link().flowValue ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortKeptChoice,
    ::testing::Combine(::testing::Values(&kRadio, &kGps),
                       ::testing::Values(KeptCase{"NothingDone", nullptr, nullptr, true,
                                                  kStoredRate, kStoredRate},
                                         // The same port chosen again while its device is still
                                         // missing.
                                         KeptCase{
                                             "SamePortAgain", nullptr,
                                             [](PortKeptFixture& f) { f.ChoosePort(kMissing); },
                                             true, kStoredRate, kStoredRate},
                                         // A new rate for the port: the port stays chosen at that
                                         // rate.
                                         KeptCase{"RateOnly", nullptr,
                                                  [](PortKeptFixture& f) {
                                                      FormFixture::UserPicks(f.BaudCombo(),
                                                                             br19200);
                                                  },
                                                  true, br19200, br19200},
                                         KeptCase{"AnotherPortThatFailsToo", nullptr,
                                                  [](PortKeptFixture& f) {
                                                      f.ChoosePort(
                                                          QStringLiteral("/dev/zorvdesk-another"));
                                                  },
                                                  false, 0, 0},
                                         // Typed over and back: the combo shows the stored port
                                         // again.
                                         KeptCase{"TypedAwayAndBack", nullptr,
                                                  [](PortKeptFixture& f) {
                                                      f.ChoosePort(kMissing.chopped(1));
                                                      f.ChoosePort(kMissing);
                                                  },
                                                  true, kStoredRate, kStoredRate},
                                         // A stored rate that names no entry leaves the combo
                                         // without one; what was stored is saved back.
                                         KeptCase{"StoredRateNamesNoEntry",
                                                  [](RegistryStore& s, const PortLink& link) {
                                                      SetDword(s, link.subkey, link.baudValue, 99);
                                                  },
                                                  nullptr, true, 99, 99},
                                         // A rate that cannot be read at all: saved as the combo
                                         // shows it, no entry for the radio, the design "br4800"
                                         // for the GPS.
                                         KeptCase{"StoredRateUnreadable",
                                                  [](RegistryStore& s, const PortLink& link) {
                                                      SetText(s, link.subkey, link.baudValue,
                                                              QStringLiteral("fast"));
                                                  },
                                                  nullptr, true, -1, br4800, true})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)->name) + std::get<1>(info.param).name;
    });

} // namespace
