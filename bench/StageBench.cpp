// An emblem drag on the stage's 216-point preview in its worst case: custom artwork in Two
// Inks, water at the example percentage, the countdown banner and an emblem with its
// shadow. Each pointer event writes the style through the store, composes the 512-pixel
// icon once and hit-tests the pointer. The goal: 240 events/s on one core, twice a 120 Hz
// pointer, so that a drag never trails it.
#include "CpuRateReporter.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/PngData.h"
#include "artwork/compositor/StyleArtwork.h"
#include "editor/FakeStageImport.h"
#include "editor/FakeStageModel.h"
#include "editor/FakeStageReadings.h"
#include "editor/PreviewEditing.h"
#include "editor/StageGeometry.h"
#include "editor/views/PreviewStage.h"
#include "platform/MediaTime.h"
#include "platform/desktop/AppearanceStandIn.h"
#include "platform/desktop/WallpaperStandIn.h"
#include "water/WaterFrame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace kd {
namespace {

class StillMotion final : public platform::MotionPreferences {
 public:
  bool reduceMotion() const override { return false; }
  bool lowPowerMode() const override { return false; }
  platform::Subscription onChange(std::function<void()>) override { return {}; }
};

// The store's part the stage sees, composing as the program does.
class ComposingStageModel final : public FakeStageModel {
 public:
  QImage previewIcon(int side, std::optional<double> used, const std::optional<WeeklyCountdown>& countdown,
                     PreviewTargets* targets) const override {
    ++composes;
    const QImage image = kd::base(currentStyle, Product::claude, std::nullopt);
    return artwork(
        image, currentStyle, used,
        ArtworkOptions{.countdown = countdown, .targets = targets, .rasterSide = side, .renderers = &renderers});
  }

  Renderers renderers{.waterFrame = waterFrame};
};

// A 1024-pixel artwork of soft rings, as a user's own file: every pixel counts in the inks.
QByteArray customArtwork() {
  QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient rings(512, 512, 460);
  for (int i = 0; i <= 8; ++i) rings.setColorAt(i / 8.0, QColor::fromHsvF(i / 9.0F, 0.7F, 0.9F));
  painter.setBrush(rings);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(512, 512), 460, 460);
  painter.end();
  return pngData(image);
}

QByteArray emblemArtwork() {
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(220, 40, 60));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRectF(16, 16, 224, 224));
  painter.end();
  return pngData(image);
}

void BM_EmblemDrag(benchmark::State& state) {
  ComposingStageModel model;
  model.profile = true;
  Style& style = model.currentStyle;
  style.artworkSource = ArtworkSource::custom;
  style.customIcon = customArtwork();
  ArtworkTreatment inks = style.currentTreatment();
  inks.mode = ArtworkColorMode::inks;
  style.treatment = inks;
  style.hidesUsage = false;
  style.waterEnabled = true;
  style.countdownMode = CountdownMode::combined;
  style.countdownBanner = true;
  style.emblem = emblemArtwork();
  style.emblemShadow = EmblemShadow::neutral;
  model.sampleOn = true;

  QTemporaryDir folder;
  UserDefaults defaults(folder.filePath("defaults.json").toStdString());
  platform::WallpaperStandIn wallpaper;
  platform::AppearanceStandIn appearance;
  platform::ManualClock clock;
  StillMotion motion;
  FakeStageReadings readings;
  FakeStageImport import;
  PreviewStage stage({model, readings, import}, defaults, {wallpaper, appearance, clock, motion});
  stage.resize(288, 700);
  stage.show();
  stage.setLastSection("Emblem");
  QWidget* card = stage.card();
  const QRectF large = previewColumn(QRectF(card->rect()))[0].frame;
  const QPointF start = regionToView(emblemPlacement(model.currentStyle, {1, 1}).rect, large.width())
                            .translated(large.topLeft())
                            .center();
  const auto send = [card](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, card->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(card, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  int step = 0;
  const int composedBefore = model.composes;
  for (auto _ : state) {
    // Back and forth across the preview, a few points an event as a hand moves.
    step = (step + 1) % 40;
    const double dx = step < 20 ? step * 3.0 : (40 - step) * 3.0;
    send(QEvent::MouseMove, start + QPointF(dx, dx / 2), Qt::LeftButton);
  }
  send(QEvent::MouseButtonRelease, start, Qt::NoButton);
  if (model.composes - composedBefore > static_cast<int>(state.iterations())) {
    state.SkipWithError("more than one compose per event");
  }
}
BENCHMARK(BM_EmblemDrag)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("stage: %.0f drag events/s at 512 px\n", reporter.slowest({"BM_EmblemDrag"}));
  return 0;
}
