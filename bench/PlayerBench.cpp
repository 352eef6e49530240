// The music tile's frame for "Spinning record" with edge ring, bar and remaining time in a
// gradient ink, at 256 px on one core. A turning disc is redrawn 20 times a second for the
// panels, the native tile and the editor's preview; the goal, 400 frames/s, keeps that
// under a tenth of a core.
#include "live/music/render/PlayerImage.h"

#include "CpuRateReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <chrono>
#include <cstdio>

namespace kd {
namespace {

void spinningRecord(benchmark::State& state) {
  QImage cover(600, 600, QImage::Format_ARGB32_Premultiplied);
  cover.fill(QColor(200, 80, 40));
  QPainter(&cover).fillRect(0, 0, 300, 600, QColor(30, 60, 200));
  PlayerOptions options;
  options.template_ = CoverTemplate::turntable;
  options.progressStyle = ProgressStyle::both;
  options.clock = PlayerTime::remaining;
  const BadgeBackground gradient{AnimationTint{1, 0.8, 0, GradientStop{0.2, 0.9, 1}, GradientDirection::across}, 1, {}};
  options.setProgressInk(gradient);
  options.setTimeInk(gradient);
  const auto start = PlayerSnapshot::Clock::now();
  const PlayerSnapshot track{"Song", "Band", 30, 200, true, start};
  auto now = start;
  for (auto _ : state) {
    now += std::chrono::milliseconds(50);
    const QImage frame = playerImage(cover, options, track, now, false);
    benchmark::DoNotOptimize(frame.constBits());
  }
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("player/turntable/256px", kd::spinningRecord)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double rate = reporter.slowest({"player/"});
  if (rate <= 0) return 1;
  std::printf("player: %.0f frames/s at 256 px per core\n", rate);
  return 0;
}
