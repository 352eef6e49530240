// The water-fill gauge drawn at 256 px with full refraction, a new time every frame so
// that only the picture's rasterisation is reused, on one core. The goal: 1,200
// frames/s, so that water-styled usage tiles keep the compositor's budget (40 panels at
// 30 Hz on one core).
#include "artwork/compositor/Renderers.h"
#include "water/WaterFrame.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace kd {
namespace {

// An opaque rounded tile with a diagonal gradient, at 1024 px like an app's artwork.
QImage sampleBase() {
  QImage base(1024, 1024, QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::transparent);
  QPainter painter(&base);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient shade(0, 0, 1024, 1024);
  shade.setColorAt(0, QColor(240, 180, 60));
  shade.setColorAt(1, QColor(40, 90, 200));
  painter.setBrush(shade);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(100, 100, 824, 824), 180, 180);
  return base;
}

double rate = 0;

void drawWater(benchmark::State& state) {
  WaterFrameInput input{.base = sampleBase(), .level = 0.62, .color = QColor(40, 140, 230), .refraction = 1};
  for (auto _ : state) {
    input.time += 1.0 / 30;
    const QImage frame = waterFrame(input);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // CPU time: the goal is per core, and the machine may be busy with other work.
    for (const Run& run : runs)
      if (run.cpu_accumulated_time > 0) rate = static_cast<double>(run.iterations) / run.cpu_accumulated_time;
  }
};

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("water/256px", kd::drawWater)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  kd::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (kd::rate <= 0) return 1;
  std::printf("water: %.0f frames/s at 256 px per core\n", kd::rate);
  return 0;
}
