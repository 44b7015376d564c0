// The console's own CPU while it polls a simulated FT-991 at its 250 ms
// interval: the whole process (window offscreen, serial component, timers,
// every thread), measured with getrusage over a real-time run.
//
// ZORV_CPU_SECONDS sets the run's length (60 by default); ZORV_CPU_HIDDEN=1
// leaves the window unshown, to tell the link's share from the painting's.
// The simulator runs as a plain child process, so that nothing but the
// console's own descriptors sits in its event loop.
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "app/TForm1.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/instruments/VrLevelBar.h"
#include "platform/serial/VaComm.h"
#include "platform/system/Timer.h"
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

// radiosim as a child process; its first line is the device path.
class RadioSim {
public:
    explicit RadioSim(const std::vector<std::string>& options) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = ZORV_TOOLS_DIR "/radiosim/radiosim";
        std::vector<std::string> args = {program, "--transcript", TranscriptPath()};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string line;
        pollfd fd{out[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&fd, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        devicePath_ = QString::fromStdString(line);
    }
    ~RadioSim() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const QString& DevicePath() const { return devicePath_; }
    size_t Commands() const {
        return SimProcess::ReadTranscript(QString::fromStdString(TranscriptPath())).size();
    }

private:
    std::string TranscriptPath() const { return dir_.filePath("transcript.txt").toStdString(); }
    QTemporaryDir dir_;
    pid_t pid_ = -1;
    QString devicePath_;
};

void BM_CatPollCpu(benchmark::State& state) {
    const char* env = std::getenv("ZORV_CPU_SECONDS");
    const int seconds = env ? std::atoi(env) : 60;
    RadioSim radio({"--model", "670", "--on"});
    if (radio.DevicePath().isEmpty()) {
        state.SkipWithError("radiosim did not start");
        return;
    }
    ResetModuleState();
    auto* form = new TForm1();
    Form1 = form;
    form->FormCreate();
    if (!std::getenv("ZORV_CPU_HIDDEN"))
        form->show();
    form->SerialComPortCombo->setEditText(radio.DevicePath());
    form->BaudRateCombo->setCurrentIndex(br38400);
    form->OpenCatPort();
    // Until the radio has identified itself the poll runs at its probe rate.
    QElapsedTimer waited;
    waited.start();
    while (form->CatPollTimer->Interval() != 250 && waited.elapsed() < 10000)
        RunEvents(50);
    if (form->CatPollTimer->Interval() != 250) {
        state.SkipWithError("the radio was not identified");
        delete form;
        return;
    }
    const size_t commandsBefore = radio.Commands();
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
    const double commands = double(radio.Commands() - commandsBefore);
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

ZORV_BENCHMARK_MAIN()
