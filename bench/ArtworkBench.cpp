// The icon compositor at Dock size and the treatment renderer at full size. Besides the
// table, the last two lines give the figures to compare with the goals: frames per second
// of one core composing 256-pixel frames with fill, emblem, badge and countdown, and
// megapixels per second of the treatment renderer at 1024 pixels.
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/TreatmentRenderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace kd {
namespace {

// An icon-like artwork: a rounded tile with a disc on it.
QImage iconArtwork(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 140, 220));
  painter.drawRoundedRect(QRectF(0.1 * side, 0.1 * side, 0.8 * side, 0.8 * side), 0.18 * side, 0.18 * side);
  painter.setBrush(QColor(250, 200, 40));
  painter.drawEllipse(QRectF(0.3 * side, 0.3 * side, 0.4 * side, 0.4 * side));
  return image;
}

QByteArray pngData(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return data;
}

void BM_Artwork256(benchmark::State& state) {
  const QImage base = iconArtwork(static_cast<int>(state.range(0)));
  Style style;
  style.emblem = pngData(iconArtwork(128));
  style.countdownMode = CountdownMode::combined;
  ArtworkOptions options;
  options.rasterSide = 256;
  options.countdown = WeeklyCountdown{"3h 25m", 205 / 10080.0};
  // Callers that render many frames make the badge mask once.
  options.badgeMask = insetTileMask(base, 256);
  for (auto _ : state) {
    const QImage frame = artwork(base, style, 63, options);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Artwork256)->Arg(1024)->Arg(256)->Unit(benchmark::kMicrosecond)->MinTime(1)->MeasureProcessCPUTime();

// Pixels of random colours, the hardest case for the renderer's memory of recent colours;
// a fixed seed keeps the input the same from run to run.
QImage colourNoise(int side) {
  std::mt19937 random(20240611);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) row[x] = 0xff000000u | (random() & 0xffffffu);
  }
  return image;
}

// Argument 0: Two Inks; 1: Replace Colors with two replacements of the artwork's colours;
// 2: the same replacements over random colours.
void BM_Treatment1024(benchmark::State& state) {
  const QImage input = state.range(0) == 2 ? colourNoise(1024) : iconArtwork(1024);
  const ArtworkTreatment treatment = state.range(0) == 0
                                         ? ArtworkTreatment{ArtworkColorMode::inks}
                                         : ArtworkTreatment{ArtworkColorMode::replace,
                                                            {{{40 / 255.0, 140 / 255.0, 220 / 255.0}, {0.9, 0.3, 0.2}},
                                                             {{1, 0.8, 0.2}, {0.2, 0.8, 0.4}}}};
  for (auto _ : state) {
    const QImage out = TreatmentRenderer::render(input, treatment);
    benchmark::DoNotOptimize(out.constBits());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_Treatment1024)
    ->DenseRange(0, 2)
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->MeasureProcessCPUTime();

// Keeps the rate of each run besides printing the usual table.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // CPU time: the goals are per core, and the machine may be busy with other work.
      const double seconds = run.cpu_accumulated_time;
      if (seconds > 0) rates[run.benchmark_name()] = static_cast<double>(run.iterations) / seconds;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  kd::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto rate = [&](const char* name) { return reporter.rates.count(name) ? reporter.rates.at(name) : 0.0; };
  std::printf("compositor: %.0f frames/s at 256 px\n", rate("BM_Artwork256/1024/min_time:1.000/process_time"));
  // The slower of Two Inks and Replace Colors on the icon artwork.
  const double treated = std::min(rate("BM_Treatment1024/mode:0/min_time:1.000/process_time"),
                                  rate("BM_Treatment1024/mode:1/min_time:1.000/process_time"));
  std::printf("treatment: %.0f Mpixel/s at 1024 px\n", treated * 1.048576);
  return 0;
}
