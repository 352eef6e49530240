// The Messages artwork re-tinted at 512 px with two bubbles, gloss, glow, lift and
// stretch, as an arrival renders it 24 times a second. Goal per core: 50 Mpixel/s
// (one render in about 5 ms).
#include "live/messages/render/MessagesArtwork.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cmath>
#include <cstdio>

namespace kd {
namespace {

constexpr int kSide = MessagesArtwork::kSide;

// A plate with rounded corners and a white bubble with a tail, like the installed icon.
QImage sampleIcon() {
  QImage icon(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient plate(0, 0, 0, kSide);
  plate.setColorAt(0, QColor(100, 230, 110));
  plate.setColorAt(1, QColor(40, 190, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(plate);
  p.drawRoundedRect(QRectF(0, 0, kSide, kSide), kSide * 0.22, kSide * 0.22);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(kSide * 0.17, kSide * 0.21, kSide * 0.66, kSide * 0.57));
  p.drawEllipse(QRectF(kSide * 0.18, kSide * 0.54, kSide * 0.3, kSide * 0.25));
  return icon;
}

void renderArrival(benchmark::State& state) {
  const MessagesArtwork artwork(sampleIcon());
  const BubbleStyle style{true, {0.2, 0.4, 0.9}, {1, 0.95, 0.8}, 0.6, 0.8};
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 24;
    const QImage frame = artwork.render(style, 0.1 + 0.01 * std::sin(t), 0.05);
    benchmark::DoNotOptimize(frame.constBits());
  }
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("messages/render512", kd::renderArrival)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  struct CpuReporter : benchmark::ConsoleReporter {
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      // CPU time: the goal is per core, and the machine may be busy with other work.
      for (const Run& r : runs) {
        if (r.cpu_accumulated_time > 0) {
          mpixels = static_cast<double>(r.iterations) * kd::kSide * kd::kSide / 1e6 / r.cpu_accumulated_time;
        }
      }
    }
    double mpixels = 0;
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.mpixels <= 0) return 1;
  std::printf("messages: %.0f Mpixel/s at 512 px\n", reporter.mpixels);
  return 0;
}
