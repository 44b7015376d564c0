// The serial component over real pseudo-terminals: events and their order,
// the write path, open failures and a far end that goes away.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "platform/controls/ErrorBox.h"
#include "platform/serial/VaComm.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

namespace {

using Events = std::vector<std::string>;

// Lets the kernel move bytes written on the master to the slave's input queue
// without giving the event loop a chance to deliver them.
void LetBytesLand() {
    // The pause is a blocking sleep, not a wait on the event loop, so the slave's readiness notice
    // stays queued until the next loop pass; the tests that call Close or PurgeReadWrite right
    // after it rely on bytes that are in the input queue but not yet delivered.
    QThread::msleep(30);
}

// Collects what would reach the error box; restores the failing sink after.
class ErrorBoxRecorder {
public:
    // Replaces the process-wide error box sink for the recorder's lifetime, so each message that
    // would be shown is appended to messages instead.
    ErrorBoxRecorder() {
        SetErrorBoxSink(
            [this](const QString& message) { messages.push_back(message.toStdString()); });
    }
    // Puts back a sink that fails the running test on any message, so an error box raised after
    // the recorder goes out of scope is reported rather than silently dropped.
    ~ErrorBoxRecorder() {
        SetErrorBoxSink([](const QString& message) {
            ADD_FAILURE() << "unexpected error box: " << message.toStdString();
        });
    }
    std::vector<std::string> messages;
};

class VaCommTest : public ::testing::Test {
protected:
    // Each handler appends a tag to events, so tests can compare the exact order of open, rx and
    // close; the rx handler also drains the port into received, which is what WaitReceived polls.
    void SetUp() override {
        comm.SetDeviceName(pty.SlavePath());
        comm.SetBaudrate(br38400);
        comm.OnOpen = [this] { events.push_back("open"); };
        comm.OnClose = [this] { events.push_back("close"); };
        comm.OnRxChar = [this](int) {
            events.push_back("rx");
            received += comm.ReadText();
        };
    }

    // Runs the event loop for up to 2000 ms until at least size bytes have been collected, and
    // returns false on timeout so callers can ASSERT on it. Example: after the far end writes
    // twelve bytes, WaitReceived(12) turns true once OnRxChar has drained all twelve, whether in
    // one event or several.
    bool WaitReceived(size_t size) {
        return QTest::qWaitFor([&] { return received.size() >= size; }, 2000);
    }

    // Member order matters: the fake clock is created and installed before comm exists, and
    // members are destroyed in reverse order, so comm's destructor still runs with the fake clock
    // in force and its sleeps are recorded instead of really waiting.
    FakeClock clock;
    ScopedFakeClock useClock{clock};
    Pty pty;
    TVaComm comm;
    Events events;
    std::string received;
};

// Open raises OnOpen synchronously. Close raises OnClose and then sleeps 300 on the injected
// clock. The second half checks that on a closed port Close, PurgeReadWrite and ReadText raise no
// event and add no sleep.
TEST_F(VaCommTest, OpenRaisesOnOpenBeforeReturningAndCloseRaisesOnCloseThenWaits300) {
    comm.Open();
    EXPECT_TRUE(comm.Active());
    EXPECT_EQ(events, Events{"open"});
    comm.Close();
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(events, (Events{"open", "close"}));
    EXPECT_EQ(clock.sleeps, std::vector<unsigned>{300});

    // A closed port: Close and PurgeReadWrite do nothing, reading gives nothing.
    comm.Close();
    comm.PurgeReadWrite();
    EXPECT_EQ(comm.ReadText(), "");
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST_F(VaCommTest, ReceivesWhatTheFarEndSendsAndSendsToIt) {
    comm.Open();
    pty.Write("FA014074000;");
    ASSERT_TRUE(WaitReceived(12));
    EXPECT_EQ(received, "FA014074000;");
    // The bytes come out on the master side unchanged, and they are read without any event loop
    // pass in between.
    comm.WriteText("FA;FB;");
    EXPECT_EQ(pty.Read(), "FA;FB;");
}

TEST_F(VaCommTest, CloseRunsTheWaitingRxCharBeforeOnClose) {
    comm.Open();
    pty.Write("ID0670;");
    LetBytesLand();
    // Close first delivers input already waiting on the slave through OnRxChar and only then
    // raises OnClose, so a reply that landed just before closing still reaches the handler.
    comm.Close();
    EXPECT_EQ(events, (Events{"open", "rx", "close"}));
    EXPECT_EQ(received, "ID0670;");
}

TEST_F(VaCommTest, CloseWithNothingWaitingRaisesNoRxChar) {
    comm.Open();
    comm.Close();
    EXPECT_EQ(events, (Events{"open", "close"}));
}

// Destroying an open component shuts it without raising OnClose and without the post-close sleep.
// The fixture's comm is never opened here, so clock.sleeps stays empty only if the destroyed
// component did not sleep.
TEST_F(VaCommTest, DestructionClosesWithoutOnClose) {
    auto other = std::make_unique<TVaComm>();
    bool closed = false;
    other->OnClose = [&] { closed = true; };
    other->SetDeviceName(pty.SlavePath());
    other->Open();
    other.reset();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(VaCommTest, WrittenBytesLeaveWhileTheCallerBlocks) {
    comm.Open();
    comm.WriteText("PS1;");
    // No event loop pass between the write and the far end's read: the bytes
    // must already be with the driver, as they are when the caller sleeps.
    EXPECT_EQ(pty.Read(500), "PS1;");
    comm.WriteText("PS1;");
    // A blocking sleep between two writes, as a caller that waits without running the event loop;
    // both writes must still reach the far end in order.
    QThread::msleep(100);
    comm.WriteText("ID;");
    EXPECT_EQ(pty.Read(500), "PS1;ID;");
}

// Writing before Open throws. Once the port is open, a 2049-byte write throws, exactly 2048 bytes
// go through in full, and an empty write sends nothing.
TEST_F(VaCommTest, WriteOnAClosedPortOrBeyondTheBufferThrows) {
    EXPECT_THROW(comm.WriteText("FA;"), EVaCommError);
    comm.Open();
    EXPECT_THROW(comm.WriteText(std::string(2049, 'x')), EVaCommError);
    comm.WriteText(std::string(2048, 'x'));
    EXPECT_EQ(pty.Read(1000).size(), 2048u);
    comm.WriteText("");
    EXPECT_EQ(pty.Read(100), "");
}

TEST_F(VaCommTest, WriteThatFindsNoRoomFailsAfterTheWriteTimeout) {
    // Nobody reads the far end: the driver fills up, then the output buffer.
    comm.Open();
    const std::string block(1024, 'x');
    bool failed = false;
    // Writes 1 KiB blocks until one throws. The loop stops after 4096 blocks (4 MiB) so the test
    // ends even if no write ever fails; the failed write must leave the port open.
    for (int i = 0; i < 4096 && !failed; ++i) {
        try {
            comm.WriteText(block);
        } catch (const EVaCommError&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(comm.Active());
}

TEST_F(VaCommTest, PurgeDiscardsWaitingInput) {
    comm.Open();
    pty.Write("FA014074000;");
    LetBytesLand();
    // Purge discards bytes that landed but were not yet delivered, so the 100 ms loop pass that
    // follows must raise no rx. The later write still arrives, which shows that purging did not
    // stop reception.
    comm.PurgeReadWrite();
    QTest::qWait(100);
    EXPECT_EQ(received, "");
    pty.Write("FB;");
    ASSERT_TRUE(WaitReceived(3));
    EXPECT_EQ(received, "FB;");
}

// A pseudo-terminal has no modem control lines. Asking for DTR and RTS must not make Open throw,
// and changing DTR while the port is open must not break the write path.
TEST_F(VaCommTest, ModemLinesOnADeviceWithoutThemDoNotFailTheOpen) {
    comm.SetControlDtr(dtrEnabled);
    comm.SetControlRts(rtsEnabled);
    comm.Open();
    EXPECT_TRUE(comm.Active());
    comm.SetControlDtr(dtrDisabled);
    comm.WriteText("PS;");
    EXPECT_EQ(pty.Read(), "PS;");
}

// While the port is open, SetDeviceName throws and leaves the name unchanged, and a second Open
// throws without closing the port; after Close the same name is accepted.
TEST_F(VaCommTest, DeviceNameIsRefusedWhileOpen) {
    comm.Open();
    EXPECT_THROW(comm.SetDeviceName("/dev/ttyS0"), EVaCommError);
    EXPECT_EQ(comm.DeviceName(), pty.SlavePath());
    EXPECT_THROW(comm.Open(), EVaCommError);
    EXPECT_TRUE(comm.Active());
    comm.Close();
    comm.SetDeviceName("/dev/ttyS0");
    EXPECT_EQ(comm.DeviceName(), "/dev/ttyS0");
}

TEST_F(VaCommTest, SymlinkToTheDeviceOpens) {
    // The link name carries the process id so concurrent runs do not collide. Any leftover from an
    // earlier run is removed first, because QFile::link fails when the name already exists.
    const QString link = QDir::temp().filePath(QStringLiteral("zorv-vacomm-%1").arg(getpid()));
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(pty.SlavePath(), link));
    comm.SetDeviceName(link);
    comm.Open();
    comm.WriteText("ID;");
    EXPECT_EQ(pty.Read(), "ID;");
    comm.Close();
    QFile::remove(link);
}

TEST_F(VaCommTest, FailureInOnOpenGoesToTheErrorBoxAndTheOpenStands) {
    ErrorBoxRecorder box;
    // A throw from OnOpen is caught inside Open and its what() text goes to the error box; Open
    // itself does not throw, and the port stays active.
    comm.OnOpen = [] { throw std::runtime_error("radio did not answer"); };
    EXPECT_NO_THROW(comm.Open());
    EXPECT_TRUE(comm.Active());
    EXPECT_EQ(box.messages, std::vector<std::string>{"radio did not answer"});
}

TEST_F(VaCommTest, FailureInOnRxCharGoesToTheErrorBoxAndEventsGoOn) {
    ErrorBoxRecorder box;
    // Throws only on the delivery that makes received equal "A;". The later "B;" must still raise
    // OnRxChar, which shows that the throw did not stop event delivery.
    comm.OnRxChar = [this](int) {
        received += comm.ReadText();
        if (received == "A;")
            throw std::runtime_error("bad reply");
    };
    comm.Open();
    pty.Write("A;");
    ASSERT_TRUE(WaitReceived(2));
    pty.Write("B;");
    ASSERT_TRUE(WaitReceived(4));
    EXPECT_EQ(received, "A;B;");
    EXPECT_EQ(box.messages, std::vector<std::string>{"bad reply"});
}

TEST_F(VaCommTest, BytesArrivingDuringAHandlersSleepAreReadByItsSecondRead) {
    // depth counts active calls of the handler; a maxDepth above 1 would mean OnRxChar was raised
    // from inside itself.
    int depth = 0, maxDepth = 0, calls = 0;
    std::vector<std::string> reads;
    comm.OnRxChar = [&](int) {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        reads.push_back(comm.ReadText());
        if (calls == 1) {
            // The second burst is written from inside the handler and read after a blocking sleep,
            // with no event loop pass in between, so this call consumes it.
            pty.Write("ID0670;");
            QThread::msleep(50); // the handler blocks, as in the start-up waits
            reads.push_back(comm.ReadText());
        }
        --depth;
    };
    comm.Open();
    pty.Write("PS1;");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, 2000));
    // The extra 100 ms gives any further rx event time to run; calls staying at 1 shows that bytes
    // the handler already read raise no later event.
    QTest::qWait(100);
    EXPECT_EQ(reads, (std::vector<std::string>{"PS1;", "ID0670;"}));
    EXPECT_EQ(calls, 1); // nothing was left for another event
    EXPECT_EQ(maxDepth, 1);
}

// A handler that runs a nested loop while new bytes arrive must not be re-entered. This call's own
// ReadText after the wait picks up the second burst, so received reaches 13 bytes, six from
// "first;" plus seven from "second;".
TEST_F(VaCommTest, NoNestedRxCharWhileAHandlerRunsAnEventLoop) {
    int depth = 0, maxDepth = 0, calls = 0;
    comm.OnRxChar = [&](int) {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        if (calls == 1) {
            // A handler that shows a box runs a nested event loop.
            pty.Write("second;");
            QTest::qWait(150);
        }
        received += comm.ReadText();
        --depth;
    };
    comm.Open();
    pty.Write("first;");
    ASSERT_TRUE(WaitReceived(13));
    EXPECT_EQ(received, "first;second;");
    EXPECT_EQ(maxDepth, 1);
}

// Unlike the previous test, the handler reads before it waits, so "late;" is still unread when the
// handler returns; the component must raise OnRxChar again for those bytes instead of leaving them
// until more data comes.
TEST_F(VaCommTest, BytesLeftByAHandlerThatWasBusyRaiseTheEventAgain) {
    std::vector<std::string> reads;
    comm.OnRxChar = [&](int) {
        // Reads first, then waits in an event loop while more arrives.
        reads.push_back(comm.ReadText());
        if (reads.size() == 1) {
            pty.Write("late;");
            QTest::qWait(150);
        }
    };
    comm.Open();
    pty.Write("early;");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() >= 2; }, 2000));
    EXPECT_EQ(reads, (std::vector<std::string>{"early;", "late;"}));
}

TEST_F(VaCommTest, FarEndGoingAwayClosesOnceWithoutSpinning) {
    comm.Open();
    // Closing the master makes the slave report an error; the component must close itself exactly
    // once, with one OnClose and one 300 sleep.
    pty.CloseMaster();
    timespec before{}, after{};
    // This measures CPU time charged to the process, which grows only while code runs, unlike wall
    // time, which would also count the idle waits below.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !comm.Active(); }, 2000));
    QTest::qWait(300);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    EXPECT_EQ(events, (Events{"open", "close"}));
    EXPECT_EQ(clock.sleeps, std::vector<unsigned>{300});
    // A port left open would make Qt report the error on every loop pass at
    // full load; a closed one leaves the process idle.
    const double cpuMs =
        (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 150.0);
}

TEST_F(VaCommTest, ReopensAfterTheFarEndWentAway) {
    bool lostAtClose = false;
    // Reads the flag inside OnClose, which checks that DeviceLost is already true when the close
    // handler runs, not only afterwards.
    comm.OnClose = [&] { lostAtClose = comm.DeviceLost(); };
    comm.Open();
    pty.CloseMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !comm.Active(); }, 2000));
    // Closed for the device, not given up by the operator; the close handler
    // can tell.
    EXPECT_TRUE(lostAtClose);
    EXPECT_TRUE(comm.DeviceLost());
    // A fresh pseudo-terminal acts as the device coming back; a successful Open on it clears
    // DeviceLost.
    Pty next;
    comm.SetDeviceName(next.SlavePath());
    comm.Open();
    EXPECT_FALSE(comm.DeviceLost());
    next.Write("PS1;");
    ASSERT_TRUE(WaitReceived(4));
    EXPECT_EQ(received, "PS1;");
}

// Open failures: the port stays closed, OnOpen is not raised and the message
// names the device.
struct OpenFailureCase {
    // what names the case in test output and in the instance name. setUp spoils the fixture's comm
    // before Open, and holder keeps any second component alive until the test body ends.
    const char* what;
    std::function<void(TVaComm& comm, const QString& ptyPath, std::unique_ptr<TVaComm>& holder)>
        setUp;
};

// Prints only the case name, so gtest does not dump the raw bytes of the std::function.
void PrintTo(const OpenFailureCase& c, std::ostream* os) {
    *os << c.what;
}

class VaCommOpenFailureTest : public VaCommTest,
                              public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(VaCommOpenFailureTest, ThrowsAndStaysClosed) {
    std::unique_ptr<TVaComm> holder;
    GetParam().setUp(comm, pty.SlavePath(), holder);
    try {
        comm.Open();
        FAIL() << "opened";
    } catch (const EVaCommError& e) {
        // Compares against DeviceName() read after setUp, so each case is matched against the name
        // it set itself.
        EXPECT_NE(std::string(e.what()).find(comm.DeviceName().toStdString()), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(comm.Active());
    // events stays empty, so neither OnOpen nor OnClose ran for the failed open.
    EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VaCommOpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"MissingDevice", [](TVaComm& c, const QString&,
                                            auto&) { c.SetDeviceName("/dev/zorv-no-such-port"); }},
        OpenFailureCase{"TypedHalfway",
                        [](TVaComm& c, const QString&, auto&) { c.SetDeviceName("/dev/ttyU"); }},
        OpenFailureCase{"NoName", [](TVaComm& c, const QString&, auto&) { c.SetDeviceName(""); }},
        OpenFailureCase{"NotASerialDevice",
                        [](TVaComm& c, const QString&, auto&) { c.SetDeviceName("/dev/null"); }},
        // Names that lead to a terminal of the machine's consoles, or to no
        // terminal at all: never opened, so nothing is written there.
        OpenFailureCase{"ConsoleMultiplexer",
                        [](TVaComm& c, const QString&, auto&) { c.SetDeviceName("/dev/ptmx"); }},
        OpenFailureCase{"SystemConsole",
                        [](TVaComm& c, const QString&, auto&) { c.SetDeviceName("/dev/console"); }},
        OpenFailureCase{"VirtualConsole",
                        [](TVaComm& c, const QString&, auto&) { c.SetDeviceName("/dev/tty1"); }},
        OpenFailureCase{"OwnTerminalByBareName",
                        [](TVaComm& c, const QString&, auto&) { c.SetDeviceName("tty"); }},
        OpenFailureCase{"Folder",
                        [](TVaComm& c, const QString&, auto&) { c.SetDeviceName("/dev"); }},
        OpenFailureCase{"OrdinaryFile", [](TVaComm& c, const QString&,
                                           auto&) { c.SetDeviceName("/proc/version"); }},
        OpenFailureCase{"UserBaudHasNoRate",
                        [](TVaComm& c, const QString&, auto&) { c.SetBaudrate(brUser); }},
        OpenFailureCase{"NoBaudChosen", [](TVaComm& c, const QString&,
                                           auto&) { c.SetBaudrate(static_cast<TVaBaudrate>(-1)); }},
        OpenFailureCase{"BusyInAnotherComponent",
                        [](TVaComm&, const QString& path, std::unique_ptr<TVaComm>& holder) {
                            // A second component that holds the same slave open makes the
                            // fixture's Open fail; holder keeps it open until the test body ends.
                            holder = std::make_unique<TVaComm>();
                            holder->SetDeviceName(path);
                            holder->Open();
                        }}),
    [](const auto& info) { return std::string(info.param.what); });

// Every rate the combo offers opens a line (the uncommon ones included, which
// the driver sets as custom rates).
class VaCommRateTest : public VaCommTest, public ::testing::WithParamInterface<int> {};

TEST_P(VaCommRateTest, OpensAndCarriesBytes) {
    // Runs for each value from 1 through 15 and names each instance by its VaBaudrateNames entry.
    const auto rate = static_cast<TVaBaudrate>(GetParam());
    comm.SetBaudrate(rate);
    comm.Open();
    comm.WriteText("FA;");
    EXPECT_EQ(pty.Read(), "FA;") << VaBaudrateNames[rate];
}

INSTANTIATE_TEST_SUITE_P(AllRates, VaCommRateTest, ::testing::Range(1, 16),
                         [](const auto& info) { return std::string(VaBaudrateNames[info.param]); });

// VaBaudrateBits gives the rate in bits per second for an enumerated rate, and 0 both for brUser
// and for 16, a value past the last rate.
TEST(VaBaudrateTest, NamesAndRatesFollowTheEnumeration) {
    EXPECT_STREQ(VaBaudrateNames[brUser], "brUser");
    EXPECT_STREQ(VaBaudrateNames[br4800], "br4800");
    EXPECT_STREQ(VaBaudrateNames[br256000], "br256000");
    EXPECT_EQ(VaBaudrateBits(br4800), 4800);
    EXPECT_EQ(VaBaudrateBits(br14400), 14400);
    EXPECT_EQ(VaBaudrateBits(brUser), 0);
    EXPECT_EQ(VaBaudrateBits(static_cast<TVaBaudrate>(16)), 0);
}

TEST(VaCommPortNamesTest, AppendsDevicePaths) {
    QStringList names{QStringLiteral("kept")};
    // GetComPortNames appends to the list rather than replacing it: the caller's first entry
    // survives, and each added entry must be a path under /dev/. The list may gain no entries at
    // all.
    TVaComm::GetComPortNames(names);
    ASSERT_GE(names.size(), 1);
    EXPECT_EQ(names.front(), "kept");
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_TRUE(names[i].startsWith("/dev/")) << names[i].toStdString();
}

} // namespace
