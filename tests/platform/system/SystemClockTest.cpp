// The real clock: reading with milliseconds, the setter's field check and its
// refusal without the right to set the time, and the clock injection.
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/system/SystemClock.h"
#include "support/FakeClock.h"

namespace {

// Builds a UTC QDateTime from the date and time fields; wDayOfWeek is ignored.
QDateTime ToQt(const SYSTEMTIME& t) {
    return QDateTime(QDate(t.wYear, t.wMonth, t.wDay),
                     QTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds), Qt::UTC);
}

struct TimeCase {
    const char* what;
    // Fields as given to the check and to the conversion; valid is the expected result of both.
    SYSTEMTIME time;
    bool valid;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.what;
}

class SystemTimeRangeTest : public ::testing::TestWithParam<TimeCase> {};

// For a valid time, the conversion equals Qt's milliseconds since the epoch, negative before 1970.
// For example, BeforeEpoch (1969-12-31 23:59:59.999) gives -1. An invalid time is refused by both
// the check and the conversion.
TEST_P(SystemTimeRangeTest, AcceptsOnlyFieldsInRangeAndConvertsExactly) {
    const TimeCase& c = GetParam();
    EXPECT_EQ(IsValidSystemTime(c.time), c.valid);
    const auto ms = SystemTimeToUnixMs(c.time);
    ASSERT_EQ(ms.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(*ms, ToQt(c.time).toMSecsSinceEpoch());
    } else {
        // Refused before the OS is asked: the machine's clock is never touched.
        EXPECT_FALSE(RealSystemClock().SetSystemTime(c.time));
    }
}

// Bounds exercised: years 1601 to 30827, months 1 to 12, days per month with the leap rules (2024
// and 2000 have 29 February, 2023 and 1900 do not), hours below 24, minutes and seconds below 60,
// and milliseconds below 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemTimeRangeTest,
    ::testing::Values(TimeCase{"Ordinary", MakeSystemTime(2025, 3, 2, 12, 35, 19, 470), true},
                      TimeCase{"EpochStart", MakeSystemTime(1970, 1, 1), true},
                      TimeCase{"BeforeEpoch", MakeSystemTime(1969, 12, 31, 23, 59, 59, 999), true},
                      TimeCase{"FirstDayAllowed", MakeSystemTime(1601, 1, 1), true},
                      TimeCase{"LastDayAllowed", MakeSystemTime(30827, 12, 31, 23, 59, 59, 999),
                               true},
                      TimeCase{"LeapDay2024", MakeSystemTime(2024, 2, 29), true},
                      TimeCase{"LeapDay2000", MakeSystemTime(2000, 2, 29), true},
                      TimeCase{"YearTooEarly", MakeSystemTime(1600, 12, 31), false},
                      TimeCase{"YearTooLate", MakeSystemTime(30828, 1, 1), false},
                      TimeCase{"MonthZero", MakeSystemTime(2025, 0, 1), false},
                      TimeCase{"Month13", MakeSystemTime(2025, 13, 1), false},
                      TimeCase{"DayZero", MakeSystemTime(2025, 3, 0), false},
                      TimeCase{"April31", MakeSystemTime(2025, 4, 31), false},
                      TimeCase{"LeapDay2023", MakeSystemTime(2023, 2, 29), false},
                      TimeCase{"LeapDay1900", MakeSystemTime(1900, 2, 29), false},
                      TimeCase{"Hour24", MakeSystemTime(2025, 3, 2, 24), false},
                      // A time field that failed to parse is stored as -10000: 55536 in 16 bits.
                      TimeCase{"UnparsedHour", MakeSystemTime(2025, 3, 2, 55536), false},
                      TimeCase{"Minute60", MakeSystemTime(2025, 3, 2, 0, 60), false},
                      TimeCase{"UnparsedMinute", MakeSystemTime(2025, 3, 2, 0, 55536), false},
                      TimeCase{"Second60", MakeSystemTime(2025, 3, 2, 0, 0, 60), false},
                      TimeCase{"Ms1000", MakeSystemTime(2025, 3, 2, 0, 0, 0, 1000), false},
                      // -10000 x 10 in 16 bits.
                      TimeCase{"UnparsedMs", MakeSystemTime(2025, 3, 2, 0, 0, 0, 31072), false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SystemClockTest, RealClockReadsUtcAndLocalTimeWithMilliseconds) {
    const QDateTime before = QDateTime::currentDateTimeUtc();
    SYSTEMTIME utc, local;
    // The UTC reading is taken between two Qt readings, so its millisecond value must fall between
    // them.
    GetSystemTime(&utc);
    GetLocalTime(&local);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    const QDateTime read = ToQt(utc);
    EXPECT_GE(read.toMSecsSinceEpoch(), before.toMSecsSinceEpoch());
    EXPECT_LE(read.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
    // This field counts Sunday as 0, while Qt's dayOfWeek gives Sunday as 7; modulo 7 maps one
    // numbering onto the other.
    EXPECT_EQ(utc.wDayOfWeek, read.date().dayOfWeek() % 7);
    // Local time is the same instant in the machine's zone.
    const QDateTime localRead(QDate(local.wYear, local.wMonth, local.wDay),
                              QTime(local.wHour, local.wMinute, local.wSecond, local.wMilliseconds),
                              Qt::LocalTime);
    // The local reading is taken just after the UTC one, so after conversion back to UTC the two
    // may differ by a little, allowed here up to one second.
    EXPECT_LE(std::abs(localRead.toMSecsSinceEpoch() - read.toMSecsSinceEpoch()), 1000);
}

TEST(SystemClockTest, RealTickCountRunsForwardInMilliseconds) {
    QElapsedTimer elapsed;
    // Over a 50 ms sleep the tick count must advance at least 49 (allowing a millisecond of
    // rounding). The elapsed timer starts after the first read, so the upper bound is its reading
    // plus 2 ms.
    const std::uint64_t first = GetTickCount64();
    elapsed.start();
    QThread::msleep(50);
    const std::uint64_t second = GetTickCount64();
    EXPECT_GE(second - first, 49u);
    EXPECT_LE(second - first, std::uint64_t(elapsed.elapsed()) + 2);
}

TEST(SystemClockTest, InstalledClockIsTheOneInForceUntilRemoved) {
    FakeClock fake;
    {
        // While the fake is installed, the free functions go to it: GetSystemTime returns its
        // fixed time (year 2025, hour 8), and Sleep is recorded and moves its tick count forward
        // by exactly the argument, without waiting.
        ScopedFakeClock use(fake);
        SYSTEMTIME t;
        GetSystemTime(&t);
        EXPECT_EQ(t.wYear, 2025);
        EXPECT_EQ(t.wHour, 8);
        const std::uint64_t ticks = GetTickCount64();
        Sleep(1200);
        EXPECT_EQ(GetTickCount64(), ticks + 1200);
        // Setting the clock (a day back, say) leaves the tick count alone.
        t.wDay = 1;
        EXPECT_TRUE(SetSystemTime(&t));
        EXPECT_EQ(GetTickCount64(), ticks + 1200);
        EXPECT_EQ(fake.sleeps, std::vector<unsigned>{1200});
        EXPECT_EQ(fake.setCalls.size(), 1u);
    }
    // Leaving the scope puts the real clock back as the one SystemClock returns.
    EXPECT_EQ(&SystemClock(), &RealSystemClock());
}

TEST(SystemClockTest, SetterWithoutTheRightToSetTheTimeReportsTheRefusal) {
    // Runs the probe through capsh with cap_sys_time dropped, so the probe's attempt to set the
    // time is refused and it prints "refused"; stderr is shown if the output differs.
    const QString capsh =
        QStandardPaths::findExecutable("capsh", {"/usr/sbin", "/sbin", "/usr/bin"});
    if (capsh.isEmpty())
        GTEST_SKIP() << "capsh is not installed";
    const QString probe = QStringLiteral(ZORV_TOOLS_DIR "/clockprobe/clockprobe");
    QProcess run;
    run.start(capsh, {"--drop=cap_sys_time", "--", "-c", probe});
    ASSERT_TRUE(run.waitForFinished(10000));
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
    EXPECT_EQ(out, "refused") << run.readAllStandardError().toStdString();
    // The probe exits with 0 when it observed the expected refusal.
    EXPECT_EQ(run.exitCode(), 0);
}

} // namespace
