// Meter and transmit-state replies onto the instruments.
#include <QComboBox>

#include "CatFixture.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/instruments/AdvSmoothGauge.h"
#include "platform/instruments/VrDigitGroup.h"
#include "platform/instruments/VrLevelBar.h"
#include "platform/instruments/VrMeter.h"

namespace {
// Every value an "RM" or "TX" reply can change, in one comparable record.
struct Instruments {
    // The ints are bar and needle positions, the doubles are digit groups and gauges, and meterVal
    // is the echo text. The defaulted == lets one EXPECT_EQ compare all of them.
    int bar, comp, alc, po, idd, vdd;
    double compDigits, alcDigits, pwrDigits, iddDigits, vddDigits, swr, vddGauge;
    QString meterVal;
    bool operator==(const Instruments&) const = default;
};

// Lets gtest print both records when a comparison fails, pairing each meter's position with its
// digit value.
std::ostream& operator<<(std::ostream& os, const Instruments& i) {
    return os << "bar " << i.bar << " comp " << i.comp << "/" << i.compDigits << " alc " << i.alc
              << "/" << i.alcDigits << " po " << i.po << "/" << i.pwrDigits << " idd " << i.idd
              << "/" << i.iddDigits << " vdd " << i.vdd << "/" << i.vddDigits << " swr " << i.swr
              << " vddGauge " << i.vddGauge << " meterVal '" << i.meterVal.toStdString() << "'";
}

class MetersTest : public FormFixture {
protected:
    // The values are brace-initialized by position, so their order must match the field order of
    // Instruments.
    Instruments Read() const {
        return {form->VrLevelBar1->Position(), form->COMP_Meter->Position(),
                form->ALC_Meter->Position(),   form->PO_Meter->Position(),
                form->IDD_Meter->Position(),   form->VDD_Meter->Position(),
                form->CompDigitGrp->Value(),   form->AlcDigitGrp->Value(),
                form->PwrDigitGrp->Value(),    form->IddDigitGroup->Value(),
                form->VddDigitGrp->Value(),    form->SWR_Gauge->Value(),
                form->VDD_Gauge->Value(),      form->MeterValEdit->Text()};
    }
    void Reply(const std::string& reply) { form->ProcessCatReply(reply); }
};

// After the fixture's reset, every bar and digit group is zero, SWR rests at 1.0, the VDD gauge at
// 10.0, and the echo is empty.
TEST_F(MetersTest, RestValuesAfterReset) {
    const Instruments rest = Read();
    EXPECT_EQ(rest, (Instruments{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, 10.0, ""}));
}

struct RmRow {
    std::string reply;
    int model;
    // Applies the expected change to the rest values.
    std::function<void(Instruments&)> change;
};

void PrintTo(const RmRow& row, std::ostream* os) {
    *os << row.reply << " model " << row.model;
}

class MeterReplyTest : public MetersTest, public ::testing::WithParamInterface<RmRow> {};

// RadioModelId is set directly because RM8 scaling depends on it. Choosing index 0 makes the
// S-meter the echoed meter, which is why only the RM0 rows change meterVal.
TEST_P(MeterReplyTest, SetsOnlyThatMetersInstruments) {
    RadioModelId = GetParam().model;
    form->MeterSelCombo->setCurrentIndex(0);
    Instruments expected = Read();
    // The expected record is the current reading plus only the row's change, so any other
    // instrument moving fails the comparison.
    GetParam().change(expected);
    ClearLog();
    Reply(GetParam().reply);
    EXPECT_EQ(Read(), expected);
    EXPECT_TRUE(LogLines().isEmpty());
}

const RmRow RmRows[] = {
    {"RM0128;", 670,
     [](Instruments& i) {
         // 147 is SMeterBarPosition(128, false).
         i.bar = 147;
         i.meterVal = "128";
     }},
    {"RM0300;", 670,
     [](Instruments& i) {
         // The conversion gives 285 for 300, but the bar position reads 255.
         i.bar = 255;
         i.meterVal = "300";
     }},
    {"RM0000;", 670, [](Instruments& i) { i.meterVal = "0"; }},
    {"RM3057;", 670,
     [](Instruments& i) {
         i.comp = 5;
         i.compDigits = 5;
     }},
    {"RM3 42;", 670,
     [](Instruments& i) {
         // The leading blank parses because the integer parser allows leading spaces. 42 tenths
         // truncate to 4.
         i.comp = 4;
         i.compDigits = 4;
     }},
    {"RM4255;", 670,
     [](Instruments& i) {
         // 255 truncates to 25 tenths.
         i.alc = 25;
         i.alcDigits = 25;
     }},
    {"RM4009;", 670, [](Instruments&) {}},
    {"RM5255;", 670,
     [](Instruments& i) {
         // PowerOutWatts(255) is 166, on both the PO bar and its digits.
         i.po = 166;
         i.pwrDigits = 166;
     }},
    {"RM5007;", 670, [](Instruments&) {}},
    {"RM5042000;", 670,
     [](Instruments& i) {
         // Only three characters after the meter digit are read. The trailing "000;" is ignored,
         // and 42 gives 4 watts.
         i.po = 4;
         i.pwrDigits = 4;
     }},
    {"RM6000;", 670, [](Instruments& i) { i.swr = 1.0; }},
    {"RM6100;", 670, [](Instruments& i) { i.swr = 2.0; }},
    {"RM6400;", 670, [](Instruments& i) { i.swr = 4.5; }}, // the gauge stops at its top
    {"RM7057;", 670,
     [](Instruments& i) {
         i.idd = 5;
         i.iddDigits = 5;
     }},
    {"RM8196;", 670,
     [](Instruments& i) {
         // Model 670 scales by 14.2: the digits and gauge get 13.803 volts, and the needle gets
         // the truncated tenfold value of 138.
         i.vdd = 138;
         i.vddDigits = 196 / 14.2;
         i.vddGauge = 196 / 14.2;
     }},
    {"RM8196;", 800,
     [](Instruments& i) {
         // Model 800 scales by 15: 13.067 volts, needle 130.
         i.vdd = 130;
         i.vddDigits = 196 / 15.0;
         i.vddGauge = 196 / 15.0;
     }},
    {"RM8255;", 0,
     [](Instruments& i) {
         // Model 0 uses the 14.2 scale: 17.958 volts, needle 179.
         i.vdd = 179;
         i.vddDigits = 255 / 14.2;
         i.vddGauge = 255 / 14.2;
     }},
    {"RM1200;", 670, [](Instruments&) {}},
    {"RM2200;", 670, [](Instruments&) {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, MeterReplyTest, ::testing::ValuesIn(RmRows));

struct BadRmRow {
    std::string reply;
    QStringList alerts;
};

void PrintTo(const BadRmRow& row, std::ostream* os) {
    *os << row.reply;
}

class BadMeterReplyTest : public MetersTest, public ::testing::WithParamInterface<BadRmRow> {};

// A rejected reply must leave every instrument as it was and only write its alerts.
TEST_P(BadMeterReplyTest, AlertsAndChangesNothing) {
    const Instruments before = Read();
    ClearLog();
    Reply(GetParam().reply);
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(LogTexts(), GetParam().alerts);
}

// The meter digit and the three-character reading are parsed separately. So "RMXY;" logs two
// alerts, "X" for the meter and "Y;" for the reading, and meter 9 parses but is not a known meter.
const BadRmRow BadRmRows[] = {
    {"RM9123;", {"Unknown Meter reading received: 9"}},
    {"RMX123;", {"Not a valid Integer: X"}},
    {"RM512;", {"Not a valid Integer: 12;"}},
    {"RMXY;", {"Not a valid Integer: X", "Not a valid Integer: Y;"}},
    {"RM-123;", {"Not a valid Integer: -"}},
    {"RM5-12;", {}}, // a negative reading is dropped without a word
    {"RM0;", {"Not a valid Integer: ;"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, BadMeterReplyTest, ::testing::ValuesIn(BadRmRows));

// TX only sets IsTransmitting; the bar changes with the next RM0 reply. TX2 counts as
// transmitting, like TX1.
TEST_F(MetersTest, SMeterBarReadsZeroWhileTransmitting) {
    Reply("RM0128;");
    EXPECT_EQ(form->VrLevelBar1->Position(), 147);
    Reply("TX1;");
    EXPECT_TRUE(IsTransmitting);
    EXPECT_EQ(form->VrLevelBar1->Position(), 147) << "drops with the next reading";
    Reply("RM0128;");
    EXPECT_EQ(form->VrLevelBar1->Position(), 0);
    Reply("TX0;");
    Reply("RM0128;");
    EXPECT_EQ(form->VrLevelBar1->Position(), 147);
    Reply("TX2;");
    Reply("RM0128;");
    EXPECT_EQ(form->VrLevelBar1->Position(), 0);
}

// Only the meter chosen in MeterSelCombo writes MeterValEdit. With 5 chosen, RM3 leaves the echo
// at 42.
TEST_F(MetersTest, EchoFollowsTheSelectedMeterOnly) {
    form->MeterSelCombo->setCurrentIndex(5);
    Reply("RM5042;");
    EXPECT_EQ(form->MeterValEdit->Text(), "42");
    Reply("RM3042;");
    EXPECT_EQ(form->MeterValEdit->Text(), "42");
    form->MeterSelCombo->setCurrentIndex(1);
    EXPECT_EQ(form->MeterValEdit->Text(), "42") << "choosing a meter does not clear the echo";
    Reply("RM1200;");
    EXPECT_EQ(form->MeterValEdit->Text(), "200");
}

// Each pass first sets several instruments and the transmit flag. A state outside 0 to 2 must then
// clear IsTransmitting and return the instruments to rest. Only "TXA;" logs, because A is not an
// integer.
TEST_F(MetersTest, TransmitStatesOtherThanZeroOneTwoResetTheInstruments) {
    const Instruments rest = Read();
    for (const char* reply : {"TX3;", "TX9;", "TXA;"}) {
        Reply("RM5200;");
        Reply("RM6100;");
        Reply("RM0100;");
        Reply("TX1;");
        ClearLog();
        Reply(reply);
        EXPECT_FALSE(IsTransmitting) << reply;
        Instruments now = Read();
        // The echo is not part of this reset, so it is copied from rest before comparing.
        now.meterVal = rest.meterVal;
        EXPECT_EQ(now, rest) << reply;
    }
    EXPECT_EQ(LogTexts(), QStringList({"Not a valid Integer: A"}));
}

// States 0, 1 and 2 change only the transmit flag. Only the first character after TX is read, so
// "TX10;" does not count as an out-of-range state.
TEST_F(MetersTest, TransmitZeroOneTwoLeaveTheInstruments) {
    Reply("RM5200;");
    const Instruments set = Read();
    for (const char* reply : {"TX0;", "TX1;", "TX2;", "TX10;"}) {
        Reply(reply);
        EXPECT_EQ(Read(), set) << reply;
    }
    EXPECT_TRUE(IsTransmitting); // "TX10;" is state 1
}

// ResetMeters zeroes the bars, returns SWR to 1.0 and the VDD gauge to 10.0. It leaves the echo
// text, the transmit flag and the meter visibility set by the last ID reply.
TEST_F(MetersTest, ResetLeavesEchoFlagVfosAndVisibility) {
    form->MeterSelCombo->setCurrentIndex(5);
    Reply("RM5200;");
    Reply("TX1;");
    Reply("FA014074000;");
    Reply("ID0244;");
    form->ResetMeters();
    EXPECT_EQ(form->MeterValEdit->Text(), "200");
    EXPECT_TRUE(IsTransmitting);
    EXPECT_TRUE(form->IDD_Meter->isHidden());
    EXPECT_EQ(form->PO_Meter->Position(), 0);
    EXPECT_EQ(form->SWR_Gauge->Value(), 1.0);
    EXPECT_EQ(form->VDD_Gauge->Value(), 10.0);
    EXPECT_EQ(form->VDD_Meter->Position(), 0);
}
} // namespace
