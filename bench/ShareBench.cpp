// The share card's two costs on one core. The film writer on pre-rendered 1080 × 1920
// Story cards, its encoder on one thread: the goal is 30 frames/s, faster than the film
// plays, so an export never takes longer than its clip lasts. The card's composition at
// the preview's 640 px (a before-and-after pair with badge and mark, the dearest layout):
// the goal is 240 cards/s, so the 24 Hz preview costs under a tenth of a core.
#include "sharing/CreationComposition.h"
#include "sharing/film/FilmWait.h"

#include "CpuRateReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <vector>

namespace kd {
namespace {

// An icon with texture, so the encoder has detail to spend its bits on; the seed is fixed
// so every run encodes the same film.
QImage icon(int side, int seed) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 random(static_cast<unsigned>(seed));
  std::uniform_int_distribution<int> channel(0, 255);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) line[x] = qRgb((x + seed * 9) % 256, (y * 2) % 256, channel(random) / 4 + 100);
  }
  return image;
}

void encodeFilm(benchmark::State& state) {
  // Eight distinct cards, so consecutive frames differ as a moving icon's do.
  std::vector<QImage> cards;
  for (int i = 0; i < 8; ++i) {
    cards.push_back(sharing::CreationComposition{.icon = icon(512, i),
                                                 .aspect = sharing::CreationAspect::story,
                                                 .brand = sharing::CreationBrand::lockup,
                                                 .backdrop = sharing::CardBackdrop::twilight}
                        .render(3));
  }
  QTemporaryDir folder;
  const std::string path = folder.filePath("card.mp4").toStdString();
  for (auto _ : state) {
    int next = 0;
    sharing::writeCreationVideoAndWait(
        path, QSizeF(1080, 1920), [&](double) { return cards[static_cast<size_t>(next++) % cards.size()]; },
        [](double) {}, {}, 1);
  }
}

void composeCard(benchmark::State& state) {
  const QImage front = icon(512, 1);
  const QImage before = icon(256, 2);
  QImage badge(512, 512, QImage::Format_ARGB32_Premultiplied);
  badge.fill(Qt::transparent);
  QPainter(&badge).fillRect(QRect(380, 20, 110, 110), Qt::red);
  const sharing::CreationComposition card{.icon = front,
                                          .original = before,
                                          .badgeOverlay = badge,
                                          .brand = sharing::CreationBrand::lockup,
                                          .backdrop = sharing::CardBackdrop::fern};
  for (auto _ : state) {
    const QImage picture = card.render(640.0 / 360);
    benchmark::DoNotOptimize(picture.constBits());
  }
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::RegisterBenchmark("share/film/1080x1920", kd::encodeFilm)->Unit(benchmark::kMillisecond)->MinTime(2);
  benchmark::RegisterBenchmark("share/card/640px", kd::composeCard)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("share: %.0f frames/s encoded at 1080x1920, %.0f cards/s at 640 px\n",
              reporter.slowest({"share/film/"}) * kd::sharing::creationFrameCount, reporter.slowest({"share/card/"}));
  return 0;
}
