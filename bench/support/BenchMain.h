#pragma once

#include <QCoreApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

// A benchmark main with a Qt application around it, so that code that needs
// an event loop or QStandardPaths behaves as it does in the application.
#define DRAVIN_BENCHMARK_MAIN()                                   \
  int main(int argc, char** argv) {                               \
    qputenv("QT_QPA_PLATFORM", "offscreen");                      \
    QStandardPaths::setTestModeEnabled(true);                     \
    QCoreApplication app(argc, argv);                             \
    ::benchmark::Initialize(&argc, argv);                         \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {   \
      return 1;                                                   \
    }                                                             \
    ::benchmark::RunSpecifiedBenchmarks();                        \
    ::benchmark::Shutdown();                                      \
    return 0;                                                     \
  }
