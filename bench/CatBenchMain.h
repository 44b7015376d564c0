/*
 * Supplies one macro that expands to a benchmark program's main: it prepares the environment,
 * builds the application object, redirects error boxes to standard error, then hands argc and argv
 * to Google Benchmark to run the selected benchmarks.
 */
#pragma once
// Entry for the radio benchmarks: a headless application, a private settings
// folder and an error box that prints instead of waiting for a person.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

#include "platform/ErrorBox.h"

// Both variables are set before the application object exists, so it starts with them; an existing
// QT_QPA_PLATFORM is kept, letting a caller pick a real display. The temporary folder lives until
// main returns, and main returns 0 whatever the benchmarks report.
#define ZORV_CAT_BENCHMARK_MAIN()                                                                  \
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
