// Benchmarks of whole operations (reading a file, starting the store): each
// repetition runs the operation once, and the fastest repetition counts, being the
// least disturbed on a shared, noisy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kd {

inline double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Use as BENCHMARK(BM_Something)->Apply(runOncePerRepetition).
inline void runOncePerRepetition(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(5)
      ->ComputeStatistics("min", fastest)
      ->ReportAggregatesOnly(true);
}

// Passes every run on to the console and keeps the fastest time of each benchmark,
// in seconds, by function name.
class FastestReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "min") {
        seconds[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> seconds;
};

}  // namespace kd
