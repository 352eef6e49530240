// Decorations at the Dock tile's size: one frame with every decoration on (twinkling
// lights, googly eyes following a gaze, the snow cap with two live sweeps, the globe mid
// flurry, 24 confetti pieces, ivy and pine, the barricade) drawn at 256 px, and the
// decorations laid out from a 1024-px base. Goals per core: 600 frames/s (20 decorated
// tiles at 30 Hz in one core) and 100 layouts/s (the inspector's nine layouts in 0.1 s).
#include "artwork/compositor/IconCanvas.h"
#include "decorations/render/DressUpArtwork.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace kd {
namespace {

// A rounded square filling most of the image, like an app icon's plate.
QImage iconBase(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double inset = side * 0.1;
  QPainterPath plate;
  plate.addRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), side * 0.18, side * 0.18);
  painter.fillPath(plate, QColor(40, 110, 200));
  return image;
}

DressUp everything() {
  DressUp d;
  d.lights = true;
  d.lightPattern = LightPattern::twinkle;
  d.eyes = true;
  d.snowCap = true;
  d.snow = true;
  d.confetti = true;
  d.confettiCount = 24;
  d.foliage = std::set{Foliage::ivy, Foliage::pine};
  d.construction = true;
  d.motion = ShaderMotion::always;
  return d;
}

// Only the decorations `keep` turns on, to see what each costs.
DressUp only(void (*keep)(DressUp&)) {
  DressUp d;
  d.motion = ShaderMotion::always;
  keep(d);
  return d;
}

void paintFrame(QImage& target, const QImage& base, const DressUpArtwork& artwork, double now) {
  target = base.copy();
  QPainter painter(&target);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.setWorldTransform(yUpTransform({256, 256}, {256, 256}));
  const DressUpFrame frame{.time = now,
                           .gaze = {0.6, 0.3},
                           .snowPhase = 0.4,
                           .confettiElapsed = now - 9,
                           .beacon = 0.8,
                           .sweeps = {{{20, 88}, {60, 90}, now - 0.3}, {{50, 86}, {80, 88}, now - 0.6}},
                           .now = now};
  artwork.draw(painter, {0, 0, 256, 256}, frame);
}

void drawFrame(benchmark::State& state, DressUp settings) {
  const QImage base = iconBase(256);
  const DressUpArtwork artwork(settings, "com.example.Bench", base);
  QImage target(256, 256, QImage::Format_ARGB32_Premultiplied);
  double now = 10;
  for (auto _ : state) {
    now += 1.0 / 30;
    paintFrame(target, base, artwork, now);
    benchmark::DoNotOptimize(target.constBits());
  }
}

// One fully decorated frame at a fixed time, to compare pictures across changes.
bool saveFrame(const QString& path) {
  const QImage base = iconBase(256);
  const DressUpArtwork artwork(everything(), "com.example.Bench", base);
  QImage target;
  paintFrame(target, base, artwork, 10.5);
  return target.save(path);
}

void layOut(benchmark::State& state) {
  const QImage base = iconBase(1024);
  for (auto _ : state) {
    const DressUpArtwork artwork(everything(), "com.example.Bench", base);
    benchmark::DoNotOptimize(artwork.selectionBox());
  }
}

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // CPU time: the goals are per core, and the machine may be busy with other work.
      if (run.cpu_accumulated_time > 0)
        rates[run.run_name.function_name] = static_cast<double>(run.iterations) / run.cpu_accumulated_time;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  // --save-frame=<png> writes one fully decorated frame and measures nothing.
  const std::string_view saveFlag = "--save-frame=";
  if (argc > 1 && std::string_view(argv[1]).starts_with(saveFlag))
    return kd::saveFrame(QString::fromUtf8(argv[1] + saveFlag.size())) ? 0 : 1;
  benchmark::RegisterBenchmark("dressup/layout", kd::layOut)->MinTime(0.3);
  benchmark::RegisterBenchmark("dressup/frame", kd::drawFrame, kd::everything())->MinTime(0.3);
  using kd::DressUp;
  const std::pair<const char*, void (*)(DressUp&)> parts[] = {
      {"lights", [](DressUp& d) { d.lights = true; }},
      {"eyes", [](DressUp& d) { d.eyes = true; }},
      {"cap", [](DressUp& d) { d.snowCap = true; }},
      {"globe", [](DressUp& d) { d.snow = true; }},
      {"confetti", [](DressUp& d) { d.confetti = true; }},
      {"foliage",
       [](DressUp& d) {
         d.foliage = std::set{kd::Foliage::ivy, kd::Foliage::pine};
       }},
      {"barricade", [](DressUp& d) { d.construction = true; }},
  };
  for (const auto& [name, keep] : parts) {
    benchmark::RegisterBenchmark((std::string("dressup/part/") + name).c_str(), kd::drawFrame, kd::only(keep))
        ->MinTime(0.1);
  }
  benchmark::Initialize(&argc, argv);
  kd::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto rate = [&](const char* name) {
    const auto it = reporter.rates.find(name);
    return it == reporter.rates.end() ? 0.0 : it->second;
  };
  if (reporter.rates.size() < 2) return 1;
  std::printf("dressup layout: %.0f layouts/s at 1024 px\n", rate("dressup/layout"));
  std::printf("dressup: %.0f frames/s at 256 px\n", rate("dressup/frame"));
  return 0;
}
