#pragma once
// Shared by the benchmarks: the entry (a headless application, a private
// settings folder, an error box that prints instead of waiting for a person)
// and the main window built as the program builds it.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

#include "app/TForm1.h"
#include "platform/controls/ErrorBox.h"
#include "support/FakeClock.h"

#define ZORV_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv) {                                                              \
        if (!std::getenv("QT_QPA_PLATFORM"))                                                       \
            setenv("QT_QPA_PLATFORM", "offscreen", 1);                                             \
        QTemporaryDir config;                                                                      \
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);                     \
        TApplication app(argc, argv);                                                              \
        SetErrorBoxSink([](const QString& message) {                                               \
            std::fprintf(stderr, "error box: %s\n", message.toLocal8Bit().constData());            \
        });                                                                                        \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

// The main window, shown offscreen, with a fake clock in force: waits are
// recorded, not made, and nothing here may ever set the machine's clock.
struct BenchWindow {
    BenchWindow() : scope(clock) {
        ResetModuleState();
        form = new TForm1();
        Form1 = form;
        form->FormCreate();
        form->show();
    }
    ~BenchWindow() {
        delete form;
        Form1 = nullptr;
    }
    FakeClock clock;
    ScopedFakeClock scope;
    TForm1* form;
};
