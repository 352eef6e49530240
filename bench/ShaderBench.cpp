// Every shader finish rendered at 160 px (a Dock panel's shader view at scale 1) on one
// worker, a new time each frame: only what a panel's scene keeps from frame to frame (the
// finish's values that do not move) is reused. The goal per core: the slowest finish at
// 1,240 frames/s (40 panels at 31 frames/s), the median at 2,500. The last line gives the
// figures.
#include "CpuRateReporter.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/SampleIcon.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kd {
namespace {

constexpr int kSide = 160;

void renderFinish(benchmark::State& state, ShaderEngine* engine, ShaderEffect effect) {
  LocalApp app;
  app.style.iconShader = IconShader{effect, 1, ShaderMotion::always};
  const auto scene = IconShaderScene::make(*engine, {app, testing::sampleIcon(1024), {}, {}}, 0, kSide, 1024);
  if (!scene) {
    state.SkipWithError("no scene");
    return;
  }
  QImage target(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  float time = 0;
  for (auto _ : state) {
    time += 1.0f / 31;
    scene->draw(target, time, {0.1, -0.1});
    benchmark::DoNotOptimize(target.constBits());
  }
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  kd::ShaderEngine engine(1);
  for (const auto& c : kd::kShaderEffectCases) {
    benchmark::RegisterBenchmark(("shader/" + std::string(c.raw)).c_str(), kd::renderFinish, &engine, c.value)
        ->MinTime(0.2);
  }
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.rates.empty()) return 1;
  // Runs are named "shader/<finish>/<options>".
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [name, rate] : reporter.rates) {
    const std::size_t start = name.find('/') + 1;
    sorted.emplace_back(rate, name.substr(start, name.find('/', start) - start));
  }
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.size() % 2 ? sorted[sorted.size() / 2].first
                                          : (sorted[sorted.size() / 2 - 1].first + sorted[sorted.size() / 2].first) / 2;
  std::printf("shaders: %.0f frames/s slowest (%s), %.0f frames/s median, per core at 160 px\n", sorted.front().first,
              sorted.front().second.c_str(), median);
  return 0;
}
