#include "app/StagePreviews.h"

#include "artwork/compositor/PngData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kd {
namespace {

// A shader pass that records the sides it starts at and what its frames are handed; each
// pass's frames hold `alive` while they are kept.
struct RecordingPass {
  std::vector<int> sides;
  std::vector<ShaderFrameInput> handed;
  std::weak_ptr<int> alive;

  ShaderPass pass() {
    return [this](const LocalApp&, const IconShader&, const QImage&, int side, double) -> ShaderFrames {
      sides.push_back(side);
      auto held = std::make_shared<int>(side);
      alive = held;
      return [this, held](const ShaderFrameInput& input) {
        handed.push_back(input);
        QImage frame(*held, *held, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::red);
        return frame;
      };
    };
  }
};

LocalApp glassApp() {
  LocalApp app;
  app.id = QUuid::createUuid();
  app.style.iconShader = IconShader{.effect = ShaderEffect::glass, .motion = ShaderMotion::always};
  return app;
}

TEST(StageRunningFinish, StartsAgainOnlyWhenTheStageOutgrowsItsFinish) {
  struct Case {
    const char* name;
    std::vector<int> shownSides;
    std::vector<int> startedSides;
  };
  const Case cases[] = {
      {"the same side", {200, 200}, {200}},
      {"a smaller stage", {200, 120}, {200}},
      {"a larger stage", {200, 320, 200}, {200, 320}},
  };
  for (const Case& c : cases) {
    RecordingPass recording;
    Renderers renderers;
    renderers.shaderPass = recording.pass();
    PreviewRenderers stage;
    addStageFinish(stage, renderers, {});
    const LocalApp app = glassApp();
    for (int side : c.shownSides) EXPECT_FALSE(stage.shader(app, QRectF(0, 0, side, side), side).isNull()) << c.name;
    EXPECT_EQ(recording.sides, c.startedSides) << c.name;
  }
}

// A slider dragged on the selected app edits the running finish: a step of its strength
// hands it the new settings, a step of the artwork under it a new picture; another effect
// or another app starts a finish of its own.
TEST(StageRunningFinish, ASlidersStepsEditTheRunningFinish) {
  struct Step {
    const char* name;
    std::function<void(LocalApp&)> edit;
    bool starts;
    bool newPicture;
    std::optional<double> newStrength;
  };
  const Step steps[] = {
      {"the same app", [](LocalApp&) {}, false, false, std::nullopt},
      {"a strength", [](LocalApp& app) { app.style.iconShader->strength = 0.5; }, false, false, 0.5},
      {"a hue", [](LocalApp& app) { app.style.hue = 40; }, false, true, std::nullopt},
      {"both",
       [](LocalApp& app) {
         app.style.hue = 80;
         app.style.iconShader->strength = 0.7;
       },
       false, true, 0.7},
      {"another effect", [](LocalApp& app) { app.style.iconShader->effect = ShaderEffect::chrome; }, true, false,
       std::nullopt},
      {"another app", [](LocalApp& app) { app.id = QUuid::createUuid(); }, true, false, std::nullopt},
  };
  RecordingPass recording;
  Renderers renderers;
  renderers.shaderPass = recording.pass();
  PreviewRenderers stage;
  addStageFinish(stage, renderers, {});
  LocalApp app = glassApp();
  QImage icon(64, 64, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  app.original = pngData(icon);
  stage.shader(app, QRectF(0, 0, 200, 200), 200);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t started = recording.sides.size();
    step.edit(app);
    stage.shader(app, QRectF(0, 0, 200, 200), 200);
    EXPECT_EQ(recording.sides.size(), started + (step.starts ? 1 : 0));
    ASSERT_FALSE(recording.handed.empty());
    const ShaderFrameInput& handed = recording.handed.back();
    // A new finish draws its scene's own picture first; only a new picture is handed in.
    EXPECT_EQ(!handed.input.isNull(), step.newPicture);
    EXPECT_EQ(handed.settings ? std::optional(handed.settings->strength) : std::nullopt, step.newStrength);
  }
}

TEST(StageRunningFinish, AClosedStageKeepsNoRunningFinish) {
  RecordingPass recording;
  Renderers renderers;
  renderers.shaderPass = recording.pass();
  PreviewRenderers stage;
  const std::function<void()> stop = addStageFinish(stage, renderers, {});
  const LocalApp app = glassApp();
  stage.shader(app, QRectF(0, 0, 200, 200), 200);
  ASSERT_FALSE(recording.alive.expired());
  stop();
  EXPECT_TRUE(recording.alive.expired());
  // The next stage starts one again.
  stage.shader(app, QRectF(0, 0, 200, 200), 200);
  EXPECT_EQ(recording.sides, (std::vector<int>{200, 200}));
}

}  // namespace
}  // namespace kd
