// The log memo under a long session: adding lines one by one must stay cheap
// when the memo already holds tens of thousands of them.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "BenchSupport.h"
#include "platform/controls/Memo.h"

namespace {

QString LogLine(int i) {
    return QStringLiteral("20231207_14:03:05.123 Z  Zorv  <-- [YAESU]  | RM0%1;")
        .arg(i % 256, 3, 10, QChar('0'));
}

// Adds `range(0)` lines to a memo that already holds `range(1)` lines, shown
// on screen at the window's size.
void BM_MemoLinesAdd(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TMemo memo;
        memo.resize(626, 270);
        memo.show();
        for (int i = 0; i < state.range(1); ++i)
            memo.LinesAdd(LogLine(i));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i)
            memo.LinesAdd(LogLine(i));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemoLinesAdd)->Args({1000, 0})->Args({1000, 50000})->Unit(benchmark::kMillisecond);

} // namespace

ZORV_BENCHMARK_MAIN()
