// Replies through the dispatcher onto the window: VFO displays, power state,
// and the integer parser every numeric field goes through.
#include <QLabel>

#include "CatFixture.h"
#include "platform/instruments/VrPowerButton.h"
#include "platform/system/Timer.h"

namespace {
// One frequency reply and what the VFO A and VFO B fields must show afterwards.
struct FreqReplyRow {
    std::string reply;
    QString vfoA; // what VFO A shows afterwards ("0.000.000": unchanged)
    QString vfoB;
};

void PrintTo(const FreqReplyRow& row, std::ostream* os) {
    *os << row.reply;
}

class FrequencyReplyTest : public FormFixture,
                           public ::testing::WithParamInterface<FreqReplyRow> {};

// Radio logging is switched on so that any line the reply wrote would show. A frequency reply only
// changes the field of its own VFO.
TEST_P(FrequencyReplyTest, ShowsTheFrequencyInItsOwnVfoOnly) {
    form->DbgYaesuLogCheckBox->setChecked(true);
    ClearLog();
    form->ProcessCatReply(GetParam().reply);
    EXPECT_EQ(form->VFO_A_Field->text(), GetParam().vfoA);
    EXPECT_EQ(form->VFO_B_Field->text(), GetParam().vfoB);
    EXPECT_TRUE(LogLines().isEmpty()) << "a frequency reply never writes a line of its own";
}

const QString Unchanged = "0.000.000";
// Bodies of nine or eight characters are shown in groups of three from the right: 014074000 as
// 14.074.000 and 000475000 as 0.475.000. Ten or seven digits, an empty or one-digit body,
// lowercase letters, a leading byte or another command leave both fields as they were.
const FreqReplyRow FreqRows[] = {
    {"FA014074000;", "14.074.000", Unchanged},
    {"FB007074000;", Unchanged, "7.074.000"},
    {"FA14074000;", "14.074.000", Unchanged},
    {"FB07074000;", Unchanged, "7.074.000"},
    {"FA000475000;", "0.475.000", Unchanged},
    {"FA144174000;", "144.174.000", Unchanged},
    {"FAabcdefghi;", "abc.def.ghi", Unchanged},
    {"FA0014074000;", Unchanged, Unchanged},
    {"FA1407400;", Unchanged, Unchanged},
    {"FA;", Unchanged, Unchanged},
    {"FA1;", Unchanged, Unchanged},
    {"fa014074000;", Unchanged, Unchanged},
    {"xFA014074000;", Unchanged, Unchanged},
    {"RI014074000;", Unchanged, Unchanged},
};

INSTANTIATE_TEST_SUITE_P(Rows, FrequencyReplyTest, ::testing::ValuesIn(FreqRows));

using FrequencyDisplayTest = FormFixture;

// A malformed FA reply and a meter reset both leave the last good frequency on display.
TEST_F(FrequencyDisplayTest, FrequencyKeepsItsLastValueUntilTheNextValidReply) {
    form->ProcessCatReply("FA014074000;");
    form->ProcessCatReply("FA12;");
    form->ResetMeters();
    EXPECT_EQ(form->VFO_A_Field->text(), "14.074.000");
}

// ---- power state ------------------------------------------------------------

class PowerStateReplyTest : public CatPortFixture {};

// PS1; with the timer stopped restarts it, lights the lamp, and sends ID;, AI1; and RM0; as three
// writes. It sleeps 25 ms after each of the first two.
TEST_F(PowerStateReplyTest, OnStartsPollLightsLampAndSendsStartupQueries) {
    form->CatPollTimer->SetEnabled(false);
    form->PwrButton->SetActive(false);
    form->ProcessCatReply("PS1;");
    EXPECT_TRUE(form->CatPollTimer->Enabled());
    EXPECT_TRUE(form->PwrButton->Active());
    EXPECT_EQ(Sent(), QStringList({"ID;", "AI1;", "RM0;"}));
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{25, 25}));
    EXPECT_EQ(pty.Read(500, 50), "ID;AI1;RM0;");
}

// A running timer keeps its interval, so PS1; does not switch it to the 1000 ms probe.
TEST_F(PowerStateReplyTest, OnKeepsTheIntervalOfARunningTimer) {
    const int interval = form->CatPollTimer->Interval();
    form->ProcessCatReply("PS1;");
    EXPECT_EQ(form->CatPollTimer->Interval(), interval);
    EXPECT_TRUE(form->CatPollTimer->Enabled());
}

// Only PS1; counts as on. PS0;, other digits, a letter or a two-digit state all stop the timer and
// darken the lamp without sending anything or waiting.
TEST_F(PowerStateReplyTest, AnyOtherStateIsOffAndSendsNothing) {
    for (const char* reply : {"PS0;", "PS2;", "PSx;", "PS01;"}) {
        form->CatPollTimer->SetEnabled(true);
        form->PwrButton->SetActive(true);
        ClearLog();
        form->ProcessCatReply(reply);
        EXPECT_FALSE(form->CatPollTimer->Enabled()) << reply;
        EXPECT_FALSE(form->PwrButton->Active()) << reply;
        EXPECT_TRUE(Sent().isEmpty()) << reply;
    }
    EXPECT_TRUE(clock.sleeps.empty());
}

// PS; carries no state and is ignored: lamp, timer and port stay as they were.
TEST_F(PowerStateReplyTest, ThreeCharacterReplyChangesNothing) {
    form->PwrButton->SetActive(true);
    const bool enabled = form->CatPollTimer->Enabled();
    form->ProcessCatReply("PS;");
    EXPECT_TRUE(form->PwrButton->Active());
    EXPECT_EQ(form->CatPollTimer->Enabled(), enabled);
    EXPECT_TRUE(Sent().isEmpty());
}

// Setting the lamp from a reply must not run the click handler. The only sleeps are the startup
// queries' two 25 ms waits, and no PS1; is written.
TEST_F(PowerStateReplyTest, LampFollowsTheReplyWithoutRunningTheButtonsClick) {
    form->PwrButton->SetActive(false);
    form->ProcessCatReply("PS1;");
    // A click would have run the power-on sequence with its 1200 ms wait.
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{25, 25}));
    EXPECT_EQ(Sent().count("PS1;"), 0);
}

// ---- integers -----------------------------------------------------------------

struct ParseRow {
    // The text handed to ParseInt, the value it must return, and whether it must log an alert.
    std::string text;
    int value;
    bool logged;
};

void PrintTo(const ParseRow& row, std::ostream* os) {
    *os << '"' << row.text << '"';
}

class ParseIntTest : public FormFixture, public ::testing::WithParamInterface<ParseRow> {};

// A failing text returns -10000 and writes one alert in the SYS category, reading Not a valid
// Integer: followed by the text. Nothing lands in the error list.
TEST_P(ParseIntTest, ReturnsTheValueOrAlertsAndYieldsNotAnInteger) {
    ClearLog();
    EXPECT_EQ(form->ParseInt(GetParam().text), GetParam().value);
    if (GetParam().logged) {
        ASSERT_EQ(LogLines().size(), 1);
        EXPECT_TRUE(LogLines()[0].contains(" ** SYS  | "));
        EXPECT_EQ(LogTexts(),
                  QStringList({"Not a valid Integer: " + QString::fromStdString(GetParam().text)}));
    } else {
        EXPECT_TRUE(LogLines().isEmpty());
    }
    EXPECT_TRUE(errors.isEmpty());
}

// Leading blanks, a plus sign, and $ or 0x hex prefixes are accepted. A trailing semicolon, an
// empty or blank text, and 2147483648, one past the int range, fail. The text -10000 parses to the
// same value as a failure and differs only in raising no alert.
const ParseRow ParseRows[] = {
    {" 42", 42, false},           {"+7", 7, false},
    {"$1F", 31, false},           {"0x10", 16, false},
    {"-10000", -10000, false},    {"2147483647", 2147483647, false},
    {"670;", -10000, true},       {"", -10000, true},
    {"X", -10000, true},          {"12;", -10000, true},
    {"2147483648", -10000, true}, {" ", -10000, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, ParseIntTest, ::testing::ValuesIn(ParseRows));

using ParseIntLogTest = FormFixture;

// The alert is written even with radio logging switched off.
TEST_F(ParseIntLogTest, ParseIntAlertShowsWhateverTheRadioLoggingSays) {
    form->DbgYaesuLogCheckBox->setChecked(false);
    ClearLog();
    form->ParseInt("067;");
    EXPECT_EQ(LogTexts(), QStringList({"Not a valid Integer: 067;"}));
}
} // namespace
