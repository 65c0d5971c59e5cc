#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

// Runs the benchmarks named on the command line inside an application.
#define DRAVIN_RUN_BENCHMARKS(argc, argv)                         \
  ::benchmark::Initialize(&(argc), (argv));                       \
  if (::benchmark::ReportUnrecognizedArguments((argc), (argv))) { \
    return 1;                                                     \
  }                                                               \
  ::benchmark::RunSpecifiedBenchmarks();                          \
  ::benchmark::Shutdown();                                        \
  return 0;

// A benchmark main with a Qt application around it, so that code that needs
// an event loop or QStandardPaths behaves as it does in the application.
#define DRAVIN_BENCHMARK_MAIN()                                   \
  int main(int argc, char** argv) {                               \
    qputenv("QT_QPA_PLATFORM", "offscreen");                      \
    QStandardPaths::setTestModeEnabled(true);                     \
    QCoreApplication app(argc, argv);                             \
    DRAVIN_RUN_BENCHMARKS(argc, argv)                             \
  }

// A benchmark main for code that needs the desktop: a widgets application
// on the X display when there is one (scripts/bench provides Xvfb and a
// session bus), offscreen otherwise, where desktop benchmarks skip.
#define DRAVIN_DESKTOP_BENCHMARK_MAIN()                           \
  int main(int argc, char** argv) {                               \
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {                 \
      qputenv("QT_QPA_PLATFORM", "offscreen");                    \
    } else {                                                      \
      qputenv("QT_QPA_PLATFORM", "xcb");                          \
    }                                                             \
    QStandardPaths::setTestModeEnabled(true);                     \
    QApplication app(argc, argv);                                 \
    DRAVIN_RUN_BENCHMARKS(argc, argv)                             \
  }
