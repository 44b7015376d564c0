// The timer rules the poll cycle and the clock handlers rely on, measured on
// the real event loop with margins far wider than the timer's own accuracy.
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "platform/controls/ErrorBox.h"
#include "platform/system/Timer.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    // Disables the timer first, because a new TTimer starts enabled with a 1000 ms interval. Each
    // tick records the milliseconds since Start reset the time base.
    void SetUp() override {
        timer.SetEnabled(false);
        timer.OnTimer = [this] { ticks.push_back(clock.elapsed()); };
    }
    // Starts at the given interval and resets the time base.
    void Start(int interval) {
        // The interval is set while the timer is still off, and the time base is reset just before
        // enabling, so the recorded ticks count from the start of the first period.
        timer.SetInterval(interval);
        clock.start();
        timer.SetEnabled(true);
    }

    TTimer timer;
    QElapsedTimer clock;
    std::vector<qint64> ticks;
};

TEST(TimerDefaultsTest, EnabledWithOneSecondLikeTheToolkitsTimer) {
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
}

// At 50 ms over 280 ms, ticks are ideally due at 50, 100, 150, 200 and 250; accepting 4 to 6
// allows for loop jitter.
TEST_F(TimerTest, TicksEveryInterval) {
    Start(50);
    QTest::qWait(280);
    EXPECT_GE(ticks.size(), 4u);
    EXPECT_LE(ticks.size(), 6u);
}

// A change made 120 ms into a 200 ms period: only a real change starts the
// period afresh.
struct PeriodCase {
    const char* what;
    std::function<void(TTimer&)> change;
    bool restarts;
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.what;
}

class TimerPeriodTest : public TimerTest, public ::testing::WithParamInterface<PeriodCase> {};

// The timer starts at 200 ms and changes at 120. Without a restart the tick stays due at 200, so
// by 260 exactly one has arrived, before 250. With a restart the period runs from 120 to 320, so
// there is none by 260 and the first arrives at 300 or later.
TEST_P(TimerPeriodTest, OnlyARealChangeRestartsThePeriod) {
    Start(200);
    QTest::qWait(120);
    GetParam().change(timer);
    QTest::qWait(140); // t = 260
    if (!GetParam().restarts) {
        ASSERT_EQ(ticks.size(), 1u); // due at 200
        EXPECT_LT(ticks[0], 250);
        return;
    }
    EXPECT_TRUE(ticks.empty()); // due at 320
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks.empty(); }, 500));
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0], 300);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerPeriodTest,
    ::testing::Values(PeriodCase{"SameInterval", [](TTimer& t) { t.SetInterval(200); }, false},
                      PeriodCase{"EnabledAgain", [](TTimer& t) { t.SetEnabled(true); }, false},
                      PeriodCase{"NewInterval", [](TTimer& t) { t.SetInterval(201); }, true},
                      PeriodCase{"OffAndOn",
                                 [](TTimer& t) {
                                     t.SetEnabled(false);
                                     t.SetEnabled(true);
                                 },
                                 true}),
    [](const auto& info) { return std::string(info.param.what); });

// The fixture left the timer disabled, so setting an interval alone starts nothing; enabling with
// an interval of 0 also gives no ticks.
TEST_F(TimerTest, DisabledTimerAndZeroIntervalDoNotTick) {
    timer.SetInterval(20);
    QTest::qWait(100);
    EXPECT_TRUE(ticks.empty());
    timer.SetInterval(0);
    timer.SetEnabled(true);
    QTest::qWait(100);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, TicksMissedWhileTheThreadIsBusyDoNotQueueUp) {
    Start(50);
    QThread::msleep(400); // eight periods pass while the window thread blocks
    // Counts only ticks recorded after the thread was freed: the missed periods must collapse into
    // a single late tick, delivered within 30 ms of loop time, rather than eight.
    const qint64 freed = clock.elapsed();
    QTest::qWait(30);
    const auto afterBusy =
        std::count_if(ticks.begin(), ticks.end(), [&](qint64 t) { return t >= freed; });
    EXPECT_EQ(afterBusy, 1);
}

TEST_F(TimerTest, AFailingHandlerGoesToTheErrorBoxAndTheTimerGoesOn) {
    std::vector<std::string> box;
    // The recording sink goes in before the timer starts, and the failing sink is restored before
    // the checks. A second tick after the first throw shows that the timer keeps running.
    SetErrorBoxSink([&](const QString& m) { box.push_back(m.toStdString()); });
    timer.OnTimer = [&] {
        ticks.push_back(0);
        throw std::runtime_error("tick failed");
    };
    Start(30);
    const bool ticked = QTest::qWaitFor([&] { return ticks.size() >= 2; }, 1000);
    SetErrorBoxSink(
        [](const QString& m) { ADD_FAILURE() << "unexpected error box: " << m.toStdString(); });
    EXPECT_TRUE(ticked);
    EXPECT_EQ(box.front(), "tick failed");
}

} // namespace
