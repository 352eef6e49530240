// The Safari compass's light at 256 px on one core: `blade` relighting the dearest needle
// (the procedural juice needle, which adds enamel, bevel and spindle light) at a new angle
// every frame, and `pond` at a new phase with two live ripples. While a page loads, two
// panels at 30 Hz and a native tile at 24 relight the needle 84 times a second, and a
// Water bowl redraws 24 times a second in each of three views. The goals: 600 relights/s
// and 400 frames/s, so a spinning needle costs under a seventh of a core and a Water bowl
// under a fifth.
#include "live/browsers/render/SafariArtwork.h"
#include "live/browsers/render/SafariOptics.h"

#include "CpuRateReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>

namespace kd {
namespace {

void relightNeedle(benchmark::State& state) {
  const SafariCompass compass;
  const auto optics = safari::SafariOptics::make(safari::pointer(compass)(safari::kOpticsSide));
  double angle = 0;
  for (auto _ : state) {
    angle -= 235.0 / 84;
    const auto lit = optics->blade(compass, angle);
    benchmark::DoNotOptimize(lit->constBits());
  }
}

void moveWater(benchmark::State& state) {
  const SafariCompass compass = SafariCompass::preset(SafariCompass::Preset::water);
  const auto optics = safari::SafariOptics::make(safari::plate(compass, 0.4, true)(safari::kOpticsSide));
  SafariNeedleMotion::Pose pose;
  pose.waves = {0.4, 1.1};
  pose.strengths = {1, -0.6};
  double phase = 0;
  for (auto _ : state) {
    phase += 0.05;
    const auto water = optics->water(dial(SafariArchive::water), phase, 0.4, QColor(30, 200, 255), pose);
    benchmark::DoNotOptimize(water->constBits());
  }
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("compass/blade/256px", kd::relightNeedle)->MinTime(0.5);
  benchmark::RegisterBenchmark("compass/pond/256px", kd::moveWater)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double blade = reporter.slowest({"compass/blade"});
  const double pond = reporter.slowest({"compass/pond"});
  if (blade <= 0 || pond <= 0) return 1;
  std::printf("compass: %.0f relights/s (blade), %.0f frames/s (pond) at 256 px per core\n", blade, pond);
  return 0;
}
