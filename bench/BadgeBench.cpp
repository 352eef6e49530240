// The three badge rasterisers at heat 1 on one core, a new time each frame: fire on a
// 640-row bitmap, smoke and the wax seal at 320 pixels per unit (a round badge). The goal
// per core: 40 Mpixel/s each. The figure is the slowest of the three.
#include "live/badges/raster/BadgeRaster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

enum class Effect { fire, smoke, wax };

struct Size {
  int width, height;
};

Size sizeOf(Effect e) {
  constexpr double kPerUnit = 320;
  switch (e) {
    case Effect::fire:
      return {static_cast<int>(std::ceil(640 * 4 / 3.75)), 640};
    case Effect::smoke:
      return {static_cast<int>(std::ceil(3.3 * kPerUnit)), static_cast<int>(std::ceil(2.12 * kPerUnit))};
    case Effect::wax:
      return {static_cast<int>(std::ceil(3.2 * kPerUnit)), static_cast<int>(std::ceil(3.2 * kPerUnit))};
  }
  return {};
}

void rasterise(benchmark::State& state, Effect effect) {
  const Size size = sizeOf(effect);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4);
  float time = 0;
  for (auto _ : state) {
    time += 1.0f / 30;
    switch (effect) {
      case Effect::fire:
        renderFire(pixels.data(), size.width, size.height, 0, 1, time, 0.1f);
        break;
      case Effect::smoke:
        renderSmoke(pixels.data(), size.width, size.height, 0, 1, time);
        break;
      case Effect::wax:
        renderWax(pixels.data(), size.width, size.height, 0, 1);
        break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["pixels"] = static_cast<double>(size.width) * size.height;
}

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // CPU time: the goal is per core, and the machine may be busy with other work.
      const auto pixels = run.counters.find("pixels");
      if (run.cpu_accumulated_time > 0 && pixels != run.counters.end()) {
        rates[run.run_name.function_name] =
            static_cast<double>(run.iterations) * pixels->second.value / run.cpu_accumulated_time / 1e6;
      }
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("badges/fire", rasterise, Effect::fire)->MinTime(0.3);
  benchmark::RegisterBenchmark("badges/smoke", rasterise, Effect::smoke)->MinTime(0.3);
  benchmark::RegisterBenchmark("badges/wax", rasterise, Effect::wax)->MinTime(0.3);
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.rates.size() != 3) return 1;
  double slowest = INFINITY;
  for (const auto& [name, rate] : reporter.rates) {
    std::printf("%s: %.1f Mpixel/s per core\n", name.c_str(), rate);
    slowest = std::min(slowest, rate);
  }
  std::printf("badges: %.1f Mpixel/s\n", slowest);
  return 0;
}
