/*
 * Checks PollTickCommands, which turns the poll interval, the model number and two caller-held
 * counters into the command steps of one tick, each step with its text and the wait after it. An
 * interval of 1000 gives the power probe PS; and the other intervals tested give a burst built
 * from the model. Model 800 at interval 200 instead walks an eleven-step cycle: step says which
 * query comes next, and counter counts cycles so that step 0 asks both VFOs only every eleventh
 * cycle. The fixed power-on and startup sequences are checked at the end.
 */
#include "cat/PollSchedule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cat/IntParse.h"

namespace {
using Commands = std::vector<std::string>;

// Keeps only the command texts, so a burst can be compared without its waits.
Commands Texts(const std::vector<CatCommandStep>& steps) {
    Commands texts;
    for (const CatCommandStep& step : steps)
        texts.emplace_back(step.Command);
    return texts;
}

struct BurstRow {
    int interval;
    int model;
    Commands sent;
};

void PrintTo(const BurstRow& row, std::ostream* os) {
    *os << "interval " << row.interval << " model " << row.model;
}

class PollTickTest : public ::testing::TestWithParam<BurstRow> {};

// Step and counter start at values a burst must leave alone. A counter of 99 would make an FT-710
// step 0 query the VFOs and reset it.
TEST_P(PollTickTest, SendsTheModelsBurst) {
    int step = 0;
    int counter = 99;
    auto steps = PollTickCommands(GetParam().interval, GetParam().model, step, counter);
    EXPECT_EQ(Texts(steps), GetParam().sent);
    for (const CatCommandStep& s : steps)
        EXPECT_EQ(s.WaitAfterMs, 0u) << "a burst never waits";
    // Only the FT-710 cycle moves its counters.
    EXPECT_EQ(step, 0);
    EXPECT_EQ(counter, 99);
}

// RM8; is added for exactly the models whose table row sets PollsVdd (101–103, 310, 362, 462, 582,
// 583, 670, 681, 682, 761). Models 244, 251, 252 and 650 do not get it.
const Commands WithVdd = {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "RM8;", "TX;PS;"};
const Commands WithoutVdd = {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "TX;PS;"};
// Only model 0 asks ID;. Models 999 and the parse-failure value also fall to the default table
// row, but they get the plain burst.
const Commands Unidentified = {"FA;FB;", "RM3;RM4;RM5;RM6;RM7;", "ID;", "TX;PS;"};

const BurstRow Rows[] = {
    // power probe: the model plays no part
    {1000, 0, {"PS;"}},
    {1000, 670, {"PS;"}},
    {1000, 800, {"PS;"}},
    {1000, NotAnInteger, {"PS;"}},
    {250, 670, WithVdd},
    {250, 101, WithVdd},
    {250, 102, WithVdd},
    {250, 103, WithVdd},
    {250, 310, WithVdd},
    {250, 362, WithVdd},
    {250, 462, WithVdd},
    {250, 582, WithVdd},
    {250, 583, WithVdd},
    {250, 681, WithVdd},
    {250, 682, WithVdd},
    {250, 761, WithVdd},
    {250, 244, WithoutVdd},
    {250, 251, WithoutVdd},
    {250, 252, WithoutVdd},
    {250, 650, WithoutVdd},
    {250, 999, WithoutVdd},
    {250, NotAnInteger, WithoutVdd},
    {250, 0, Unidentified},
    // other intervals than the probe's (the create handler's 100, the design's 200)
    {100, 0, Unidentified},
    {200, 670, WithVdd},
    {999, 670, WithVdd},
    {1001, 670, WithVdd},
};

INSTANTIATE_TEST_SUITE_P(Rows, PollTickTest, ::testing::ValuesIn(Rows));

// One FT-710 tick as seen on the wire: its commands and waits.
struct Tick {
    Commands sent;
    // waits[i] is the WaitAfterMs of sent[i], zeros included.
    std::vector<unsigned> waits;
};

Tick Ft710Tick(int& step, int& counter) {
    Tick tick;
    for (const CatCommandStep& s : PollTickCommands(200, 800, step, counter)) {
        tick.sent.emplace_back(s.Command);
        tick.waits.push_back(s.WaitAfterMs);
    }
    return tick;
}

TEST(Ft710PollCycleTest, FirstCycleOfTheRunQueriesBothVfos) {
    int step = 0;
    int counter = 99;
    const Commands expected[11] = {{"FA;", "FB;"}, {"RM3;"}, {"RM4;"}, {"RM5;"}, {"RM6;"}, {"RM7;"},
                                   {"RM8;"},       {"TX;"},  {},       {"PS;"},  {}};
    for (int tick = 0; tick < 11; ++tick) {
        Tick t = Ft710Tick(step, counter);
        EXPECT_EQ(t.sent, expected[tick]) << "tick " << tick + 1;
        if (tick == 0) {
            // Only the first of the two VFO queries waits, for 25 ms.
            EXPECT_EQ(t.waits, (std::vector<unsigned>{25, 0}));
        }
    }
    // After eleven ticks the step has wrapped to 0. The counter, started at 99, was reset to 0 by
    // the VFO query on the first tick.
    EXPECT_EQ(step, 0);
    EXPECT_EQ(counter, 0);
}

// Counter rule traced: at step 0 a counter of 10, or of 99, queries the VFOs and resets it to 0,
// while 9 or less is raised by 1. From 99, tick 1 queries and sets it to 0; ticks 12, 23, … 111
// raise it to 10; tick 122 queries again. Ticks 133 to 232 raise it back to 10, so tick 243
// queries.
TEST(Ft710PollCycleTest, VfosComeAgainOnEveryEleventhCycle) {
    int step = 0;
    int counter = 99;
    std::vector<int> vfoTicks;
    for (int tick = 1; tick <= 11 * 23 + 1; ++tick) {
        Tick t = Ft710Tick(step, counter);
        if (!t.sent.empty() && t.sent[0] == "FA;")
            vfoTicks.push_back(tick);
        ASSERT_GE(step, 0);
        ASSERT_LE(step, 10);
        ASSERT_LE(counter, 10);
    }
    EXPECT_EQ(vfoTicks, (std::vector<int>{1, 122, 243}));
}

// Step 4 is RM6;, and one tick moves step to 5. The interval-250 burst and the interval-1000 probe
// that follow change neither counter.
TEST(Ft710PollCycleTest, ContinuesWhereAnEarlierStretchStopped) {
    int step = 4;
    int counter = 3;
    EXPECT_EQ(Ft710Tick(step, counter).sent, Commands{"RM6;"});
    EXPECT_EQ(step, 5);
    // A burst model in between leaves the counters alone.
    PollTickCommands(250, 670, step, counter);
    PollTickCommands(1000, 800, step, counter);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(counter, 3);
}

// With counter 9, step 0 only raises it to 10. The next step 0 then queries and resets it to 0.
TEST(Ft710PollCycleTest, StepZeroCountsCyclesWithoutQuerying) {
    int step = 0;
    int counter = 9;
    EXPECT_TRUE(Ft710Tick(step, counter).sent.empty());
    EXPECT_EQ(counter, 10);
    step = 0;
    EXPECT_EQ(Ft710Tick(step, counter).sent, (Commands{"FA;", "FB;"}));
    EXPECT_EQ(counter, 0);
}

// A step outside 0..10 sends nothing and is set to 0, so the next tick starts the cycle from its
// beginning.
TEST(Ft710PollCycleTest, CorruptStepRestartsTheCycle) {
    int step = 57;
    int counter = 0;
    EXPECT_TRUE(Ft710Tick(step, counter).sent.empty());
    EXPECT_EQ(step, 0);
    step = -3;
    EXPECT_TRUE(Ft710Tick(step, counter).sent.empty());
    EXPECT_EQ(step, 0);
}

// The power-on commands wait 1200 ms and then 100 ms. The startup queries wait 25 ms after each of
// the first two. The last step of each sequence waits 0, which produces no sleep.
TEST(CatSequencesTest, PowerOnAndStartupQueriesWaitAsTheRigNeeds) {
    EXPECT_EQ(Texts(PowerOnSequence), (Commands{"PS1;", "PS1;", "PS1;"}));
    EXPECT_EQ(PowerOnSequence[0].WaitAfterMs, 1200u);
    EXPECT_EQ(PowerOnSequence[1].WaitAfterMs, 100u);
    EXPECT_EQ(PowerOnSequence[2].WaitAfterMs, 0u);
    EXPECT_EQ(Texts(StartupQuerySequence), (Commands{"ID;", "AI1;", "RM0;"}));
    EXPECT_EQ(StartupQuerySequence[0].WaitAfterMs, 25u);
    EXPECT_EQ(StartupQuerySequence[1].WaitAfterMs, 25u);
    EXPECT_EQ(StartupQuerySequence[2].WaitAfterMs, 0u);
}
} // namespace
