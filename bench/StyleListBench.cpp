// Reading and writing an app list whose styles each carry a large custom icon: the
// Base64 of the icons dominates the file, so this measures the data path. Each runs
// for at least a second: a single pass is at the mercy of how fast the system hands
// out fresh memory.
#include "json/JsonFile.h"
#include "records/Style.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace kd {
namespace {

constexpr int kStyles = 200;
constexpr qsizetype kIconBytes = 600 * 1024;

std::vector<Style> styleList() {
  // A fixed seed keeps the file the same from run to run; random bytes stand in for
  // PNG data, which is compressed and so looks random too.
  std::mt19937 random(20240611);
  std::vector<Style> styles(kStyles);
  for (Style& style : styles) {
    QByteArray icon(kIconBytes, Qt::Uninitialized);
    char* bytes = icon.data();
    for (qsizetype i = 0; i < kIconBytes; i += 4) {
      const auto word = static_cast<std::uint32_t>(random());
      std::memcpy(bytes + i, &word, 4);
    }
    style.customIcon = icon;
    style.customIconName = "Icon";
    style.hue = 30;
    style.thinkingTint = AnimationTint{0.2, 0.4, 0.6};
  }
  return styles;
}

void BM_EncodeStyleList(benchmark::State& state) {
  const std::vector<Style> styles = styleList();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = encodeJsonText(styles);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeStyleList)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_DecodeStyleList(benchmark::State& state) {
  const std::string text = encodeJsonText(styleList());
  for (auto _ : state) {
    std::vector<Style> styles = decodeJsonText<std::vector<Style>>(text);
    benchmark::DoNotOptimize(styles.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeStyleList)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace kd
