// One step of an "Eye size" drag on the shown Eyes tab of the Finder pane: the face goes
// to the store, the Finder's Dock tile and switcher button take the new record and draw
// it, and the gallery draws its visible samples again, every one of them changed. A
// drag keeps up with a 120 Hz pointer at 120 steps a second.
#include "CpuRateReporter.h"
#include "live/finder/render/FinderFaceArtwork.h"
#include "live/finder/tiles/FinderFaceView.h"
#include "live/finder/views/FinderGallery.h"
#include "live/finder/views/FinderInspector.h"

#include <QApplication>
#include <QSlider>

#include <array>
#include <cstdio>

namespace kd {
namespace {

// The store's side of one face edit: the Finder record takes the face and the Finder's
// two tiles draw it at once.
class DragStore : public FinderEditorModel {
 public:
  explicit DragStore(const Renderers& renderers)
      : tiles_{FinderFaceView(renderers, inputs()), FinderFaceView(renderers, inputs())} {
    app_.id = QUuid::createUuid();
    app_.bundleID = "com.apple.finder";
    app_.finderFace = FinderFace();
    for (FinderFaceView& tile : tiles_) tile.setGeometry(QSizeF(64, 64), 2);
  }

  std::optional<LocalApp> finderApp() const override { return app_; }
  const std::vector<FinderCharacter>& finderCharacters() const override { return characters_; }
  void setFinder(const std::optional<FinderFace>& face, const QUuid&) override {
    app_.finderFace = face;
    for (FinderFaceView& tile : tiles_) {
      tile.configure(app_);
      tile.refresh(QRectF(10, 10, 64, 64), false, std::nullopt, false);
    }
    emit changed();
  }
  void addCharacter(const LocalApp&) override {}
  void applyFinderCharacter(const std::optional<FinderCharacter>&, const QUuid&) override {}
  void saveCharacter(const std::string&, const LocalApp&, const std::optional<QUuid>&) override {}
  void deleteCharacter(const QUuid&) override {}
  void useFinderArtwork() override {}

 private:
  static FinderFaceInputs inputs() {
    return {
        .now = [] { return 0.0; }, .pointer = [] { return QPointF(400, 300); }, .reduceMotion = [] { return false; }};
  }

  LocalApp app_;
  std::vector<FinderCharacter> characters_;
  std::array<FinderFaceView, 2> tiles_;
};

void BM_EyeSizeDragStep(benchmark::State& state) {
  const FinderFaceArtwork artwork;
  Renderers renderers;
  renderers.live.finderStill = [&artwork](const FinderFace& face, const FinderPose& pose, int side,
                                          const QImage& background) {
    return artwork.still(face, side, pose, background);
  };
  const FinderStill still = [&artwork](const FinderFace& face, const FinderPose& pose, int side) {
    return artwork.still(face, side, pose);
  };
  DragStore store(renderers);
  FinderAudition audition;
  FinderInspector pane(store, still, audition, nullptr);
  pane.resize(340, 760);
  pane.show();
  pane.selectSection(FinderSection::eyes);
  QApplication::processEvents();
  QSlider* size = pane.slider(QStringLiteral("Eye size"));
  FinderGallery* gallery = pane.gallery();
  int value = size->value();
  for (auto _ : state) {
    value = value >= size->maximum() ? size->minimum() : value + 1;
    size->setValue(value);
    gallery->repaint();
  }
  if (!gallery->tiles().front()->drawn()) state.SkipWithError("the gallery drew nothing");
}
BENCHMARK(BM_EyeSizeDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("finder pane: %.0f slider steps/s\n", reporter.slowest({"BM_EyeSizeDragStep"}));
  return 0;
}
