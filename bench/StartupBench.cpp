// Creating the main window as the program does at start (constructor, create
// handler, first paint), beside a bare Qt window of the same size.
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include "BenchSupport.h"
#include "app/TForm1.h"
#include "support/FakeClock.h"

namespace {

void BM_MainWindowToFirstPaint(benchmark::State& state) {
    FakeClock clock;
    ScopedFakeClock scope(clock);
    for (auto _ : state) {
        ResetModuleState();
        auto* form = new TForm1();
        Form1 = form;
        form->FormCreate();
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            state.SkipWithError("window not exposed");
        form->grab(); // one full paint of every visible control
        state.PauseTiming();
        delete form;
        Form1 = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_BareWindowToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new QMainWindow();
        window->setCentralWidget(new QLabel(QStringLiteral("bare window"), window));
        window->resize(1064, 649);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            state.SkipWithError("window not exposed");
        window->grab();
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWindowToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

ZORV_BENCHMARK_MAIN()
