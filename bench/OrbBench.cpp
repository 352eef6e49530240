// Chrome's orb at 512 px on one core, on a blue-centred artwork (the dearer branch, which
// turns the logo's three thirds apart) at a new time every frame. While Chrome loads,
// two panels at 30 Hz ask 60 frames a second; the goal is 300 frames/s, so a loading
// Chrome costs under a fifth of a core.
#include "live/browsers/render/ChromeOrb.h"

#include "CpuRateReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>

namespace kd {
namespace {

QImage logo() {
  QImage art(ChromeOrb::kSide, ChromeOrb::kSide, QImage::Format_ARGB32_Premultiplied);
  const QRgb thirds[] = {qRgb(230, 30, 30), qRgb(240, 200, 20), qRgb(30, 170, 60)};
  for (int y = 0; y < art.height(); ++y) {
    for (int x = 0; x < art.width(); ++x) {
      const double dx = x + 0.5 - 256, dy = 256 - y - 0.5;
      const double r = std::hypot(dx, dy) / 512;
      const QRgb ring = thirds[std::min(2, int((std::atan2(dy, dx) + M_PI) / (2 * M_PI / 3)))];
      art.setPixel(x, y, r < 0.14 ? qRgb(40, 110, 240) : r < 0.45 ? ring : qRgba(0, 0, 0, 0));
    }
  }
  return art;
}

void turnOrb(benchmark::State& state) {
  const ChromeOrb orb(logo());
  double time = 0;
  for (auto _ : state) {
    time += 1.0 / 60;
    const QImage frame = orb.image(time);
    benchmark::DoNotOptimize(frame.constBits());
  }
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("orb/logo/512px", kd::turnOrb)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("orb: %.0f frames/s at 512 px per core\n", reporter.slowest({"orb/"}));
  return 0;
}
