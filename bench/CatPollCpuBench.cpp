// The console's own CPU while it polls a simulated FT-991 at its 250 ms
// interval: the whole process (window offscreen, serial component, timers,
// every thread), measured with getrusage over a real-time run.
//
// ZORV_CPU_SECONDS sets the run's length (60 by default).
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>

#include "CatBenchMain.h"
#include "app/TForm1.h"
#include "platform/LabeledEdit.h"
#include "platform/Timer.h"
#include "platform/VaComm.h"
#include "platform/VrLevelBar.h"
#include "support/SimProcess.h"

namespace {
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_CatPollCpu(benchmark::State& state) {
    const char* env = std::getenv("ZORV_CPU_SECONDS");
    const int seconds = env ? std::atoi(env) : 60;
    SimProcess radio(QStringLiteral("radiosim"),
                     {QStringLiteral("--model"), QStringLiteral("670"), QStringLiteral("--on"),
                      QStringLiteral("--transcript")});
    if (radio.DevicePath().isEmpty()) {
        state.SkipWithError("radiosim did not start");
        return;
    }
    ResetModuleState();
    auto* form = new TForm1();
    Form1 = form;
    form->FormCreate();
    form->show();
    form->SerialComPortCombo->setEditText(radio.DevicePath());
    form->BaudRateCombo->setCurrentIndex(br38400);
    form->OpenCatPort();
    // Until the radio has identified itself the poll runs at its probe rate.
    QElapsedTimer waited;
    waited.start();
    while (form->CatPollTimer->Interval() != 250 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (form->CatPollTimer->Interval() != 250) {
        state.SkipWithError("the radio was not identified");
        delete form;
        return;
    }
    const size_t commandsBefore = radio.Transcript().size();
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = CpuSeconds();
        RunEvents(seconds * 1000);
        cpu = CpuSeconds() - cpuStart;
        wall = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(wall);
    }
    const double commands = double(radio.Transcript().size() - commandsBefore);
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    state.counters["cpu_seconds"] = cpu;
    state.counters["commands_per_second"] = commands / wall;
    state.counters["s_meter_bar"] = form->VrLevelBar1->Position();
    form->SerialResetButtonClick();
    delete form;
    Form1 = nullptr;
}
BENCHMARK(BM_CatPollCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace

ZORV_CAT_BENCHMARK_MAIN()
