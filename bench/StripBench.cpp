// The worst realistic thinking strip: the live surface in water mode (120 frames at 384
// px) with the continuous tracer on a glyph with outlines, a countdown and an emblem, the
// real water handed in, on one core. The goal: 120 frames/s per core, so a water strip is
// ready within a second of an answer starting and the re-render a shown countdown forces
// every minute costs under 2 % of a core.
#include "CpuRateReporter.h"
#include "live/ai/strip/ThinkingStripRender.h"
#include "water/WaterFrame.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace kd {
namespace {

// A dark rounded tile with a light knot of two rings in its middle, at 512 px like the
// base the strips are handed.
QImage glyphBase() {
  QImage base(512, 512, QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::transparent);
  QPainter painter(&base);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(28, 30, 44));
  painter.drawRoundedRect(QRectF(20, 20, 472, 472), 100, 100);
  painter.setPen(QPen(QColor(245, 245, 250), 30));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(220, 256), 90, 90);
  painter.drawEllipse(QPointF(300, 256), 90, 90);
  return base;
}

QByteArray emblemPng() {
  QImage emblem(128, 128, QImage::Format_ARGB32_Premultiplied);
  emblem.fill(Qt::transparent);
  QPainter painter(&emblem);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(250, 200, 40));
  painter.drawEllipse(QRectF(8, 8, 112, 112));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  emblem.save(&buffer, "PNG");
  return bytes;
}

void liveWaterStrip(benchmark::State& state) {
  const QImage base = glyphBase();
  Style style;
  style.thinkingAnimation = ThinkingAnimation::continuous;
  style.waterEnabled = true;
  style.emblem = emblemPng();
  style.countdownMode = CountdownMode::label;
  const std::optional<WeeklyCountdown> countdown = WeeklyCountdown{"3h 25m", 0.02};
  const StripWater water{.frame = waterFrame, .lightSource = underwaterLightSource};
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto strip =
        renderThinkingStrip(base, style, 40, true, Product::chat, 0.1, countdown, ThinkingStrip::Surface::live, water);
    if (!strip || strip->frameCount != 120) {
      state.SkipWithError("no strip");
      return;
    }
    benchmark::DoNotOptimize(strip->image.constBits());
    frames += strip->frameCount;
  }
  state.SetItemsProcessed(frames);
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("strips/live water, continuous tracer", kd::liveWaterStrip)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double strips = reporter.slowest({"strips/"});
  if (strips <= 0) return 1;
  std::printf("strips: %.0f frames/s per core, live water with continuous tracer\n", strips * 120);
  return 0;
}
