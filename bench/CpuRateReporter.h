// A console reporter that also keeps each run's rate, for the figure lines a benchmark
// program prints below its table.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class CpuRateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // CPU time: the goals are per core, and the machine may be busy with other work.
      const double seconds = run.cpu_accumulated_time;
      if (seconds > 0) rates[run.benchmark_name()] = static_cast<double>(run.iterations) / seconds;
    }
  }
  // The lowest rate of the runs whose names begin with one of `prefixes`; 0 when none ran.
  double slowest(std::initializer_list<std::string_view> prefixes) const {
    double lowest = 0;
    for (const auto& [name, rate] : rates) {
      for (const std::string_view prefix : prefixes) {
        if (name.starts_with(prefix) && (lowest == 0 || rate < lowest)) lowest = rate;
      }
    }
    return lowest;
  }

  // Iterations per CPU second, by benchmark name.
  std::map<std::string, double> rates;
};

}  // namespace kd
