#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace dravin::bench {

// The process's peak resident memory: reset to what it holds now, and read
// (Linux: /proc/self/clear_refs and VmHWM).
void resetPeakMemory();
double peakMemoryMiB();

// What the process holds now, split: resident memory that is anonymous
// (the heap and other private allocations) and that is a file's pages
// mapped in (the libraries, a memory-mapped database), and of the heap what
// malloc has handed out.
struct MemorySplit {
  double residentMiB = 0;
  double anonymousMiB = 0;
  double fileMiB = 0;
  double heapInUseMiB = 0;
};
MemorySplit memorySplit();

// One line of the ratio table printed after the run: the time of one
// benchmark over the time of another, both by their full names.
struct Ratio {
  std::string label;
  std::string measured;
  std::string against;
};

// The console output, and each benchmark's time per iteration kept for the ratios.
class RatioReporter : public ::benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints "label  measured / against = ratio" for each ratio whose two benchmarks ran.
  void printRatios(const std::vector<Ratio>& ratios) const;

 private:
  std::map<std::string, double> seconds_;
};

// Runs the benchmarks named on the command line, then prints the ratios.
int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace dravin::bench
