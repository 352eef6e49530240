// "My Icons": listing a large collection, and importing 1024-pixel PNGs against reading
// the same files alone.
#include "CpuRateReporter.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/CustomIcon.h"
#include "library/PersonalIconStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kd {
namespace {

namespace fs = std::filesystem;

constexpr int kListed = 2000;
constexpr int kImported = 6;

// Artwork with a gradient and grain, so it compresses like a drawn icon, not a flat fill;
// a fixed seed keeps every run on the same bytes.
QByteArray artwork(int seed) {
  // With this width the gradient spans the full channel: x / 4 runs from 0 to 255, and adding
  // noise of 0 to 23 can pass 255, which the mask wraps round to 0. The seed shifts green by 40 a
  // step, so the six files differ in more than their grain. Alpha stays at 255, so the
  // premultiplied format needs no scaling of the colours.
  QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
  QRandomGenerator grain(static_cast<quint32>(seed));
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int noise = static_cast<int>(grain.bounded(24));
      row[x] = qRgba((x / 4 + noise) & 255, (y / 4 + seed * 40) & 255, (x + y) / 8 & 255, 255);
    }
  }
  return pngData(image);
}

struct Fixture {
  // Declared before the store, which takes its path from it; members are destroyed in reverse, so
  // the folder outlives the store.
  QTemporaryDir dir;
  PersonalIconStore listed{dir.filePath("listed").toStdString()};
  std::vector<std::string> files;

  Fixture() {
    const QByteArray small = pngData(QImage(16, 16, QImage::Format_ARGB32_Premultiplied));
    for (int i = 0; i < kListed; ++i) {
      // Hashing the index gives each entry its own id, the same on every run.
      const std::string id =
          QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex().toStdString();
      listed.persist({.id = id,
                      .filename = "icon-" + std::to_string(i) + ".png",
                      .collection = "Set " + std::to_string(i % 17),
                      .online = {}},
                     small);
    }
    // The folder must exist before the streams below open files in it, since an output stream
    // creates no directories.
    fs::create_directories(dir.filePath("Set").toStdString());
    for (int i = 0; i < kImported; ++i) {
      files.push_back(dir.filePath("Set/icon-" + QString::number(i) + ".png").toStdString());
      const QByteArray png = artwork(i);
      // The temporary stream closes at the end of the statement, so the bytes are flushed before a
      // benchmark reads the file.
      std::ofstream(files.back(), std::ios::binary).write(png.constData(), png.size());
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_List(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fixture().listed.entries());
  state.SetItemsProcessed(state.iterations() * kListed);
}
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  for (auto _ : state) {
    // One iteration reads all six files, the same batch one import takes, so the two rates can be
    // divided.
    for (const std::string& file : fixture().files) benchmark::DoNotOptimize(CustomIcon::load(file));
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_Import(benchmark::State& state) {
  const PersonalIconStore store(fixture().dir.filePath("imported").toStdString());
  for (auto _ : state) {
    state.PauseTiming();
    // Emptying the store makes each iteration import all files afresh; the pause keeps the
    // deletion out of the figure.
    fs::remove_all(store.root());
    state.ResumeTiming();
    const PersonalIconImport tally = store.importItems({fixture().dir.filePath("Set").toStdString()});
    if (tally.added != kImported) state.SkipWithError("not every file was imported");
  }
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  kd::fixture();  // made before any timing
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double lists = reporter.slowest({"BM_List"});
  const double loads = reporter.slowest({"BM_Load"});
  const double imports = reporter.slowest({"BM_Import"});
  // Both are rates, so load over import gives the cost in time: 20 loads/s against 10 imports/s
  // prints 2.00x.
  std::printf("myicons: %.0f icons/s listed, import %.2fx load\n", lists * kd::kListed,
              imports > 0 ? loads / imports : 0.0);
  return 0;
}
