/*
 * Reads the process's memory figures from /proc and from malloc, and runs benchmarks with a
 * reporter that turns their times into ratios. A peak is measured by resetting it, doing the work
 * and then reading it. The reporter gathers seconds per iteration by benchmark name during the
 * run, so the ratio table can only be printed afterwards.
 */
#include "support/Figures.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace dravin::bench {

void resetPeakMemory() {
  // Memory freed earlier (a notebook filled, a benchmark before) goes back first.
  malloc_trim(0);
  // Writing 5 sets the kernel's peak mark back to the current resident size. The stream is
  // buffered, so the write happens when it closes on return.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

double peakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel gives the figure in kB: a line with 20480 yields 20.0.
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

MemorySplit memorySplit() {
  MemorySplit out;
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string line;
  const auto kib = [&](const char* key, double& into) {
    if (line.rfind(key, 0) == 0) into = std::stod(line.substr(std::char_traits<char>::length(key))) / 1024.0;
  };
  while (std::getline(rollup, line)) {
    kib("Rss:", out.residentMiB);
    kib("Anonymous:", out.anonymousMiB);
  }
  // The remainder, so every resident page not counted as anonymous lands here.
  out.fileMiB = out.residentMiB - out.anonymousMiB;
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks that malloc maps separately are missing from uordblks, so hblkhd adds them.
  out.heapInUseMiB = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  return out;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const auto& run : runs) {
    // Leaves out aggregates such as mean and median, and runs without iterations, which would
    // divide by zero.
    if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
      // Known by the name it was registered with, without "/iterations:N".
      std::string name = run.benchmark_name();
      if (const auto cut = name.find("/iterations:"); cut != std::string::npos) name.erase(cut);
      seconds_[name] = run.real_accumulated_time / double(run.iterations);
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::printRatios(const std::vector<Ratio>& ratios) const {
  bool header = false;
  for (const auto& r : ratios) {
    auto a = seconds_.find(r.measured);
    auto b = seconds_.find(r.against);
    // A benchmark filtered out on the command line has no time, so its ratio is skipped.
    if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) continue;
    if (!header) {
      std::printf("\n%-44s %12s %12s %8s\n", "ratio (same run)", "measured", "against", "ratio");
      header = true;
    }
    std::printf("%-44s %10.1f µs %10.1f µs %7.2f×\n", r.label.c_str(), a->second * 1e6, b->second * 1e6,
                a->second / b->second);
  }
}

int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication app(argc, argv);
  // A line per saved word would drown the figures.
  QLoggingCategory::setFilterRules(QStringLiteral("kr.kavrosil.dravin.*.info=false"));
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  ::benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(ratios);
  ::benchmark::Shutdown();
  return 0;
}

}  // namespace dravin::bench
