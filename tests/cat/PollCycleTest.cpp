// Poll ticks on the window with the radio port open: what each tick sends.
#include "CatFixture.h"
#include "cat/IntParse.h"
#include "platform/system/Timer.h"

namespace {
// One case for a single poll tick: the interval put on the poll timer, the number stored in
// RadioModelId, and the sent lines expected. Each entry is one write, so "FA;FB;" is one write
// carrying two queries.
struct TickRow {
    int interval;
    int model;
    QStringList sent;
};

void PrintTo(const TickRow& row, std::ostream* os) {
    *os << "interval " << row.interval << " model " << row.model;
}

class PollTickOnWindowTest : public CatPortFixture,
                             public ::testing::WithParamInterface<TickRow> {};

// The far end of the pty reads the writes back to back, so it must equal the expected lines
// joined. An empty sleep list shows that no step of the tick waited.
TEST_P(PollTickOnWindowTest, SendsOneWritePerCommand) {
    form->CatPollTimer->SetInterval(GetParam().interval);
    RadioModelId = GetParam().model;
    form->CatPollTimerTimer();
    EXPECT_EQ(Sent(), GetParam().sent);
    EXPECT_EQ(QString::fromStdString(pty.Read(500, 50)), GetParam().sent.join(""));
    EXPECT_TRUE(clock.sleeps.empty()) << "a burst never waits";
}

// At interval 1000 only the power probe goes out, whatever the model. At 250, model 670 adds RM8;,
// model 0 adds ID; before TX;PS;, and 244, 999 and the parse-failure value get the plain burst.
const TickRow TickRows[] = {
    {1000, 670, {"PS;"}},
    {1000, 800, {"PS;"}},
    {1000, 0, {"PS;"}},
    {250, 670, {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "RM8;", "TX;PS;"}},
    {250, 244, {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "TX;PS;"}},
    {250, 0, {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "ID;", "TX;PS;"}},
    {250, NotAnInteger, {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "TX;PS;"}},
    {250, 999, {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "TX;PS;"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PollTickOnWindowTest, ::testing::ValuesIn(TickRows));

class PollCycleTest : public CatPortFixture {};

// The ID0800; reply selects the FT-710 row, whose poll interval is 200. The 122 ticks are eleven
// whole eleven-tick cycles plus step 0 of the twelfth, where both VFOs are queried again.
TEST_F(PollCycleTest, Ft710CycleOver122Ticks) {
    form->ProcessCatReply("ID0800;");
    ASSERT_EQ(form->CatPollTimer->Interval(), 200);
    ClearLog();
    for (int tick = 1; tick <= 122; ++tick) {
        ClearLog();
        clock.sleeps.clear();
        form->CatPollTimerTimer();
        QStringList expected;
        std::vector<unsigned> waits;
        // Maps a tick to its step. Tick 12 gives 11 % 11 = 0, a step 0 that only counts. Tick 122
        // gives 121 % 11 = 0 on the twelfth cycle and queries FA; and FB;. Steps 8 and 10 fall to
        // the default case and send nothing.
        switch ((tick - 1) % 11) {
        case 0:
            if (tick == 1 || tick == 122) {
                expected = {"FA;", "FB;"};
                waits = {25};
            }
            break;
        case 1:
            expected = {"RM3;"};
            break;
        case 2:
            expected = {"RM4;"};
            break;
        case 3:
            expected = {"RM5;"};
            break;
        case 4:
            expected = {"RM6;"};
            break;
        case 5:
            expected = {"RM7;"};
            break;
        case 6:
            expected = {"RM8;"};
            break;
        case 7:
            expected = {"TX;"};
            break;
        case 9:
            expected = {"PS;"};
            break;
        default:
            break;
        }
        ASSERT_EQ(Sent(), expected) << "tick " << tick;
        // Only the VFO step sleeps, 25 ms between FA; and FB;. The zero wait after FB; leaves no
        // sleep entry.
        ASSERT_EQ(clock.sleeps, waits) << "tick " << tick;
    }
    EXPECT_EQ(pty.Read(500, 50).find("FA;"), 0u) << "tick 122 reached the radio";
}

// SerialResetButtonClick closes the port. Three ticks then log nothing, yet PollStep still counts
// them. Reopening puts the timer back on the 1000 ms probe, so the model 800 cycle gives way to
// PS;.
TEST_F(PollCycleTest, ClosedPortTicksSendNothingButTheCycleAdvances) {
    RadioModelId = 800;
    form->CatPollTimer->SetInterval(200);
    form->SerialResetButtonClick();
    ClearLog();
    clock.sleeps.clear();
    for (int tick = 0; tick < 3; ++tick)
        form->CatPollTimerTimer();
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(PollStep, 3);
    // Step 0 of the first cycle still waits between its two (dropped) queries.
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{25}));
    // Reopening starts with the power probe.
    OpenPort();
    EXPECT_EQ(form->CatPollTimer->Interval(), 1000);
    ClearLog();
    form->CatPollTimerTimer();
    EXPECT_EQ(Sent(), QStringList({"PS;"}));
}

// The burst carries PS;, and the PS1; answer runs the startup queries as three further writes. The
// two 25 ms sleeps come from those queries alone, because the burst never waits.
TEST_F(PollCycleTest, PowerStateAnswerToTheBurstRunsTheStartupQueries) {
    form->ProcessCatReply("ID0670;");
    ClearLog();
    form->CatPollTimerTimer();
    ASSERT_TRUE(Receive("PS1;", [&] { return Received().size() == 1; }));
    EXPECT_EQ(Sent(), QStringList({"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "RM8;", "TX;PS;", "ID;",
                                   "AI1;", "RM0;"}));
    EXPECT_EQ(clock.sleeps, (std::vector<unsigned>{25, 25}));
}
} // namespace
