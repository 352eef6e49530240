// The icon compositor at Dock size and the treatment renderer at full size. Besides the
// table, the last lines give the figures to compare with the goals: frames per second of
// one core composing 256-pixel frames with fill, emblem, badge and countdown; megapixels
// per second of the treatment renderer at 1024 pixels in its slowest mode on icon-like
// artwork; and the same over random colours, the renderer's hardest input.
#include "CpuRateReporter.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/TreatmentRenderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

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

// Icon-like artwork as most icons are drawn: a tile shaded top to bottom, a soft shadow
// and a disc lit from one side, so most pixels differ a little from their neighbours.
QImage shadedIconArtwork(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QLinearGradient tile(0, 0.1 * side, 0, 0.9 * side);
  tile.setColorAt(0, QColor(90, 180, 250));
  tile.setColorAt(1, QColor(20, 70, 170));
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(0.1 * side, 0.1 * side, 0.8 * side, 0.8 * side), 0.18 * side, 0.18 * side);
  QRadialGradient shadow(QPointF(0.52 * side, 0.56 * side), 0.26 * side);
  shadow.setColorAt(0, QColor(0, 0, 0, 110));
  shadow.setColorAt(1, QColor(0, 0, 0, 0));
  painter.setBrush(shadow);
  painter.drawEllipse(QPointF(0.52 * side, 0.56 * side), 0.26 * side, 0.26 * side);
  QRadialGradient disc(QPointF(0.42 * side, 0.4 * side), 0.3 * side);
  disc.setColorAt(0, QColor(255, 240, 150));
  disc.setColorAt(1, QColor(230, 140, 20));
  painter.setBrush(disc);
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

enum TreatmentInput { flatIcon, shadedIcon, randomColours };

// Arguments: the input (TreatmentInput) and the mode: 0 Two Inks, 1 Replace Colors with
// two replacements of the icon artwork's colours.
void BM_Treatment1024(benchmark::State& state) {
  const auto input = static_cast<TreatmentInput>(state.range(0));
  const QImage image = input == flatIcon     ? iconArtwork(1024)
                       : input == shadedIcon ? shadedIconArtwork(1024)
                                             : colourNoise(1024);
  const ArtworkTreatment treatment = state.range(1) == 0
                                         ? ArtworkTreatment{ArtworkColorMode::inks}
                                         : ArtworkTreatment{ArtworkColorMode::replace,
                                                            {{{40 / 255.0, 140 / 255.0, 220 / 255.0}, {0.9, 0.3, 0.2}},
                                                             {{1, 0.8, 0.2}, {0.2, 0.8, 0.4}}}};
  for (auto _ : state) {
    const QImage out = TreatmentRenderer::render(image, treatment);
    benchmark::DoNotOptimize(out.constBits());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_Treatment1024)
    ->ArgsProduct({{flatIcon, shadedIcon, randomColours}, {0, 1}})
    ->ArgNames({"input", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto rate = [&](const char* name) { return reporter.rates.count(name) ? reporter.rates.at(name) : 0.0; };
  std::printf("compositor: %.0f frames/s at 256 px\n", rate("BM_Artwork256/1024/min_time:1.000/process_time"));
  // Megapixels per second from frames of 1024 × 1024 pixels per second.
  const double megapixels = 1.048576;
  const double icons = reporter.slowest({"BM_Treatment1024/input:0/", "BM_Treatment1024/input:1/"});
  std::printf("treatment: %.0f Mpixel/s at 1024 px, slowest mode on icon artwork\n", icons * megapixels);
  const double noise = reporter.slowest({"BM_Treatment1024/input:2/"});
  std::printf("treatment of random colours: %.0f Mpixel/s at 1024 px, slowest mode\n", noise * megapixels);
  return 0;
}
