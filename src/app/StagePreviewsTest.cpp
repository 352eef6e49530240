#include "app/StagePreviews.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kd {
namespace {

// A shader pass that records the sides it starts at; each pass's frames hold `alive`
// while they are kept.
struct RecordingPass {
  std::vector<int> sides;
  std::weak_ptr<int> alive;

  ShaderPass pass() {
    return [this](const LocalApp&, const IconShader&, const QImage&, int side, double) -> ShaderFrames {
      sides.push_back(side);
      auto held = std::make_shared<int>(side);
      alive = held;
      return [held](const ShaderFrameInput&) {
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
