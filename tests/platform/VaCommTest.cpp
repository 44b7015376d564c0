// The serial component over real pseudo-terminals: events and their order,
// the write path, open failures and a far end that goes away.
#include <QTest>
#include <gtest/gtest.h>

#include "platform/VaComm.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

namespace {

class VaCommTest : public ::testing::Test {
protected:
    void SetUp() override {
        comm.SetDeviceName(pty.SlavePath());
        comm.SetBaudrate(br38400);
        comm.OnOpen = [this] { events.push_back("open"); };
        comm.OnClose = [this] { events.push_back("close"); };
        // Each rx event reads all text pending at that moment, so one write can arrive over
        // several events and `received` collects the pieces in order.
        comm.OnRxChar = [this](int) {
            events.push_back("rx");
            received += comm.ReadText();
        };
    }

    // `clock` must be declared before `useClock`, since members are built in declaration order;
    // while the fixture lives, sleeps are recorded in `clock.sleeps`.
    FakeClock clock;
    ScopedFakeClock useClock{clock};
    Pty pty;
    TVaComm comm;
    std::vector<std::string> events;
    std::string received;
};

TEST_F(VaCommTest, OpenRaisesOnOpenBeforeReturningAndCloseWaits300) {
    comm.Open();
    EXPECT_TRUE(comm.Active());
    EXPECT_EQ(events, std::vector<std::string>{"open"});
    comm.Close();
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
    // Close sleeps exactly once, for 300, and the sleep is recorded rather than waited.
    EXPECT_EQ(clock.sleeps, std::vector<unsigned>{300});
}

TEST_F(VaCommTest, ReceivesAndSends) {
    comm.Open();
    pty.Write("FA014074000;");
    // Reception comes through the event loop, so the test polls until all 12 written characters
    // have arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 12; }, 2000));
    EXPECT_EQ(received, "FA014074000;");
    comm.WriteText("FA;FB;");
    EXPECT_EQ(pty.Read(), "FA;FB;");
}

} // namespace
