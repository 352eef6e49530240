// The Safari compass as main puts it on the editor's stage: the Original compass's
// picture, and the stage's frames drawn by one hidden compass preview.
#include "app/SafariStage.h"
#include "editor/FakeStageImport.h"
#include "editor/FakeStageModel.h"
#include "editor/FakeStageReadings.h"
#include "editor/views/PreviewStage.h"
#include "live/browsers/views/SafariPreview.h"
#include "live/browsers/views/SafariSamples.h"
#include "model/ModelHarness.h"
#include "platform/desktop/AppSymbol.h"

#include <QCursor>
#include <QFile>

#include <vector>

namespace kd {
namespace {

// Adds nothing to the harness; it gives these tests a suite name of their own.
class SafariStageTest : public ModelHarness {};

// Without an installed Safari the Original compass is the symbol the desktop gives a
// missing application, and an installed one without an icon has the generic application
// icon; a link to Safari counts as Safari.
TEST_F(SafariStageTest, TheOriginalCompassIsTheInstalledIconElseTheGenericSymbol) {
  const std::string installed = bundle("A/Safari.app", "com.apple.Safari");
  // The last argument leaves the icon out of this bundle, for the "without an icon" case.
  const std::string bare = bundle("B/Safari.app", "com.apple.Safari", false);
  // The folder has to exist first, as making a link does not create its parent. Folder D is not
  // made, which is what leaves the last case without an app.
  QDir().mkpath(QString::fromStdString(folder.file("C")));
  // The first path is the target and the second the link. A failure stops the test here, since the
  // link case would otherwise look like a missing app.
  ASSERT_TRUE(QFile::link(QString::fromStdString(installed), QString::fromStdString(folder.file("C/Safari.app"))));
  const struct {
    const char* name;
    std::string path;
    QImage expected;  // none: the bundle's own red icon
  } cases[] = {
      {"installed", installed, {}},
      {"through a link", folder.file("C/Safari.app"), {}},
      {"without an icon", bare, platform::genericAppIcon(64)},
      {"not installed", folder.file("D/Safari.app"), platform::appSymbol(64)},
  };
  for (const auto& c : cases) {
    const QImage icon = platform::installedIcon(standIn.system.installedApps, c.path, 64);
    // A null expected image stands for the bundle's own icon, checked by the middle pixel of the
    // 64-pixel picture; the other cases compare whole images.
    if (c.expected.isNull()) {
      EXPECT_EQ(icon.pixelColor(32, 32), QColor(Qt::red)) << c.name;
    } else {
      EXPECT_EQ(icon, c.expected) << c.name;
    }
  }
}

// Takes one SafariStage through its life: filled but not attached, attached, given another compass
// and then samples, asked for an app without a compass, and left behind by its stage.
TEST_F(SafariStageTest, TheStageShowsTheSelectedCompassWithTheEditorsSamples) {
  SafariStage safari(standIn.system.clock, standIn.system.desktop.motion, renderers);
  PreviewRenderers filled;
  safari.fill(filled);
  LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.apple.Safari"};
  app.safariCompass = SafariCompass::preset(SafariCompass::Preset::juice);
  // Spin is on, yet the stage asks for no ticks further down until a sample is set.
  app.safariCompass->spin = true;
  EXPECT_TRUE(filled.safariCompass(app, false, false).isNull()) << "no stage yet";

  FakeStageModel stageModel;
  FakeStageReadings readings;
  FakeStageImport import;
  SafariSamples samples;
  // The model gets a copy, so `app` keeps the juice compass for the direct calls at the end.
  stageModel.app = app;
  // Held by pointer so that the test can destroy the stage while `safari` lives on. The stage
  // takes the renderers before the preview exists, which works because they look for it at each
  // call.
  auto stage = std::make_unique<PreviewStage>(StageModels{stageModel, readings, import}, defaults,
                                              StageServices{standIn.system.wallpaper,
                                                            standIn.system.appearance,
                                                            standIn.system.clock,
                                                            standIn.system.desktop.motion,
                                                            filled,
                                                            {&samples}});
  safari.attach(*stage, nullptr);
  ASSERT_NE(safari.preview(), nullptr);
  EXPECT_EQ(stage->shownCase(), PreviewCase::safariCompass);
  const QImage juice = stage->shownFrame();
  ASSERT_FALSE(juice.isNull());
  EXPECT_EQ(stage->tickInterval(), std::nullopt) << "a still needle rests";

  // The compass is changed in place, so the signal has to be sent by hand for the stage to notice.
  stageModel.app->safariCompass = SafariCompass::preset(SafariCompass::Preset::army);
  emit stageModel.changed();
  EXPECT_NE(stage->shownFrame(), juice) << "the selected compass, not the first one shown";

  samples.setDownload(true);
  samples.setLoading(true);
  // Called for its effect, the picture being dropped: drawing the frame passes the samples through
  // the filled renderer to the preview, whose state is read next.
  stage->shownFrame();
  EXPECT_EQ(safari.preview()->state().progress, 0.55);
  EXPECT_TRUE(safari.preview()->state().loading);
  EXPECT_EQ(stage->tickInterval(), 1.0 / 24) << "a sample load turns the needle";

  // Without a compass the answer is a null image, even though the preview is there and still holds
  // the last face.
  LocalApp plain = app;
  plain.safariCompass.reset();
  EXPECT_TRUE(filled.safariCompass(plain, false, false).isNull());
  // Destroying the stage destroys its card and the preview with it, which clears the QPointer.
  // Both renderers must then answer without touching the dead stage, even with loading set.
  stage.reset();
  EXPECT_EQ(safari.preview(), nullptr);
  EXPECT_TRUE(filled.safariCompass(app, false, false).isNull());
  EXPECT_FALSE(filled.safariMoving(app, false, true));
}

// The compass's finish reads the pointer over the stage's largest preview, where the user
// sees the compass.
TEST_F(SafariStageTest, TheCompassFinishFollowsThePointerOverTheLargestPreview) {
  std::vector<ShaderFrameInput> shaded;
  // A copy, so that only this test's shader pass is replaced. It and `shaded` are declared before
  // `safari`, which keeps a reference to the renderers, and so outlive it.
  Renderers watched = renderers;
  // Stands in for the shader: it records the input of each frame and returns a null image, as only
  // the pointer readings matter here.
  watched.shaderPass = [&shaded](const LocalApp&, const IconShader&, const QImage&, int, double) -> ShaderFrames {
    return [&shaded](const ShaderFrameInput& frame) {
      shaded.push_back(frame);
      return QImage();
    };
  };
  SafariStage safari(standIn.system.clock, standIn.system.desktop.motion, watched);
  PreviewRenderers filled;
  safari.fill(filled);
  LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.apple.Safari"};
  app.safariCompass = SafariCompass::preset(SafariCompass::Preset::juice);
  // Gives the app a live finish; without one `show` would hand the preview no app and the shader
  // pass would not be reached.
  app.style.iconShader = IconShader{.effect = ShaderEffect::gold, .motion = ShaderMotion::automatic};
  FakeStageModel stageModel;
  FakeStageReadings readings;
  FakeStageImport import;
  stageModel.app = app;
  PreviewStage stage(StageModels{stageModel, readings, import}, defaults,
                     StageServices{standIn.system.wallpaper, standIn.system.appearance, standIn.system.clock,
                                   standIn.system.desktop.motion, filled});
  stage.resize(900, 700);
  stage.setAreaHeight(700);
  stage.show();
  safari.attach(stage, nullptr);
  ASSERT_EQ(stage.shownCase(), PreviewCase::safariCompass);
  // Besides checking the picture, this runs `show`, which lays the preview over the tile before
  // the ticks below.
  ASSERT_FALSE(stage.shownFrame().isNull());
  const QRectF tile = stage.previewTiles().front();
  ASSERT_EQ(tile.width(), 216);
  // The tile is in the card's coordinates, while the cursor and the frame the shader receives are
  // in global ones.
  const QRectF shown(stage.card()->mapToGlobal(tile.topLeft()), tile.size());

  const struct {
    const char* name;
    QPointF pointer;
    bool over;
  } cases[] = {
      {"over the preview's centre", shown.center(), true},
      {"over the card's corner", QPointF(stage.card()->mapToGlobal(QPoint(20, 20))), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QCursor::setPos(c.pointer.toPoint());
    // Cleared after the pointer has moved, so that a frame from the case before cannot satisfy the
    // checks.
    shaded.clear();
    standIn.clock.advance(0.1);
    safari.preview()->tick();
    ASSERT_FALSE(shaded.empty());
    // The frame is the same in both cases: only `interacting` depends on where the pointer is.
    EXPECT_EQ(shaded.back().pointerFrame, shown);
    EXPECT_EQ(shaded.back().interacting, c.over);
  }
}

}  // namespace
}  // namespace kd
