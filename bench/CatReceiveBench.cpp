// The radio receive path on a real window offscreen: bytes read, cut into
// replies, dispatched, displays set. Reported as replies per second.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <string>

#include "BenchSupport.h"
#include "app/TForm1.h"
#include "cat/ReplyFramer.h"
#include "platform/serial/VaComm.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

namespace {
// What a polled FT-991 answers in one tick: the burst's replies, then the
// power state and the start-up queries' replies it brings.
const std::string TickReplies = "FA014074000;FB007074000;RM3042;RM4013;RM5200;RM6020;RM7100;"
                                "RM8196;TX0;PS1;ID0670;RM0128;";
constexpr int RepliesPerTick = 12;
// The same without "PS1;", which would make the window write back.
const std::string QuietTickReplies =
    "FA014074000;FB007074000;RM3042;RM4013;RM5200;RM6020;RM7100;RM8196;TX0;ID0670;RM0128;";
constexpr int RepliesPerQuietTick = 11;

// Whole replies handed to the receive handler as one read of `ticks` ticks
// (20 ticks stay within what one event handles).
void BM_CatReceiveFromBuffer(benchmark::State& state) {
    BenchWindow w;
    std::string read;
    for (int i = 0; i < state.range(0); ++i)
        read += TickReplies;
    for (auto _ : state) {
        CatRxBuffer += read;
        w.form->CatSerCommRxChar();
        w.clock.sleeps.clear();
    }
    if (!CatRxBuffer.empty() || w.form->VFO_A_Field->text() != "14.074.000")
        state.SkipWithError("replies were not handled");
    state.SetItemsProcessed(state.iterations() * state.range(0) * RepliesPerTick);
    state.SetLabel("replies");
}
BENCHMARK(BM_CatReceiveFromBuffer)->Arg(1)->Arg(20);

// A flooding peer's backlog of `range(0)` kB cut in one pass, the newest
// replies kept: linear in the backlog.
void BM_CatFloodBacklogCut(benchmark::State& state) {
    std::string backlog;
    while (backlog.size() < std::size_t(state.range(0)) * 1024)
        backlog += TickReplies;
    for (auto _ : state) {
        std::string buffer = backlog;
        benchmark::DoNotOptimize(TakeCatReplies(buffer, CatRepliesPerRead));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(backlog.size()));
}
BENCHMARK(BM_CatFloodBacklogCut)->Arg(16)->Arg(1024);

// The same with "Yaesu Serial" ticked: every reply also becomes a log line.
void BM_CatReceiveLogged(benchmark::State& state) {
    BenchWindow w;
    w.form->DbgYaesuLogCheckBox->setChecked(true);
    for (auto _ : state) {
        CatRxBuffer += TickReplies;
        w.form->CatSerCommRxChar();
        w.clock.sleeps.clear();
        state.PauseTiming();
        w.form->ClrMemoButtonClick();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RepliesPerTick);
    state.SetLabel("replies");
}
BENCHMARK(BM_CatReceiveLogged);

// Through a pseudo-terminal and the serial port component: the far end writes
// `ticks` ticks of replies, the handler runs until the last has been shown.
void BM_CatReceiveOverPty(benchmark::State& state) {
    BenchWindow w;
    Pty pty;
    w.form->SerialComPortCombo->setEditText(pty.SlavePath());
    w.form->BaudRateCombo->setCurrentIndex(br115200);
    w.form->OpenCatPort();
    if (!w.form->CatSerComm->Active()) {
        state.SkipWithError("port did not open");
        return;
    }
    pty.Read(200, 20);
    long serial = 0;
    for (auto _ : state) {
        std::string read;
        for (int i = 0; i < state.range(0); ++i)
            read += QuietTickReplies;
        // A different VFO B on each pass marks the pass's last reply.
        const std::string mark = std::to_string(100000000 + serial++ % 800000000);
        read += "FB" + mark + ";";
        const QString shown = QString::fromStdString(mark.substr(0, 3) + "." + mark.substr(3, 3) +
                                                     "." + mark.substr(6, 3));
        pty.Write(read);
        while (w.form->VFO_B_Field->text() != shown)
            w.form->CatSerCommRxChar();
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) * RepliesPerQuietTick + 1));
    state.SetLabel("replies");
}
BENCHMARK(BM_CatReceiveOverPty)->Arg(1)->Arg(20);
} // namespace

ZORV_BENCHMARK_MAIN()
