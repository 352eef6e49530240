// The inspector column's refresh after one style change, in its worst case: an AI
// profile with an emblem and every row open, so each row shows the new style again. The
// stage needs the rest of a 120 Hz drag's frame.
#include "CpuRateReporter.h"
#include "artwork/compositor/PngData.h"
#include "editor/ArtworkImport.h"
#include "editor/FakeInspectorModel.h"
#include "editor/FakeUsagePreviews.h"
#include "editor/InspectorSections.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "platform/desktop/ScriptedFilePanels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>

#include <cstdio>

namespace kd {
namespace {

void BM_InspectorRefresh(benchmark::State& state) {
  FakeInspectorModel model;
  LiveProfile profile;
  profile.id = QUuid::createUuid();
  profile.product = Product::claude;
  model.liveProfile = profile;
  model.selected = profile.id;
  model.selectedProduct = Product::claude;
  QImage emblem(64, 64, QImage::Format_ARGB32_Premultiplied);
  emblem.fill(Qt::red);
  model.current.emblem = pngData(emblem);
  model.current.hidesUsage = false;
  model.current.countdownMode = CountdownMode::combined;
  model.current.emblemShadow = EmblemShadow::neutral;
  model.artwork = QImage(256, 256, QImage::Format_ARGB32_Premultiplied);
  model.artwork.fill(Qt::darkCyan);
  platform::ScriptedFilePanels panels;
  ArtworkImport import(
      model, panels,
      [](const std::string&, ArtworkImport::Read, const std::function<void(ArtworkImport::LoadResult)>&) {});
  FakeUsagePreviews usage;
  InspectorColumn column(model, usage, import);
  column.resize(420, 2000);
  for (InspectorRow* row : column.shownRows()) row->header()->click();
  double opacity = 0.2;
  for (auto _ : state) {
    // One edit as a slider drag makes it: the store takes it and the column follows.
    Style style = model.current;
    opacity = opacity > 0.9 ? 0.2 : opacity + 0.001;
    style.opacity = opacity;
    model.setStyle(style);
  }
}
BENCHMARK(BM_InspectorRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("inspector: %.0f refreshes/s\n", reporter.slowest({"BM_InspectorRefresh"}));
  return 0;
}
