/*
 * Drives a FinderFaceView with a clock and pointer the tests set by hand and a still renderer that
 * logs the pose and pixel side of each call. A test configures a record, calls refreshAt() with a
 * time and a pointer position, then reads the render log, the view's pose or its frame. The later
 * tests put a recording shader pass behind the face and check when its scene is built and what
 * each step receives.
 */
#include "live/finder/tiles/FinderFaceView.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <cmath>
#include <vector>

namespace kd {
namespace {

// A 64-point icon centred at (100, 100), bottom-left screen space.
const QRectF kIcon(68, 68, 64, 64);

class FinderFaceViewTest : public ::testing::Test {
 protected:
  FinderFaceViewTest() {
    // Each render is filled with a colour made from the running count, so two renders never hold
    // the same picture.
    renderers.live.finderStill = [this](const FinderFace&, const FinderPose& pose, int side, const QImage&) {
      renders.push_back({pose, side});
      QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
      image.fill(QColor::fromRgb(static_cast<QRgb>(renders.size())));
      return image;
    };
    // Without a window scale the view assumes 2 pixels per point, so this 128-point size renders
    // at 256.
    view.setGeometry({128, 128}, std::nullopt);
  }

  // Each call draws a fresh id, so a test that needs the same record twice has to keep the
  // returned value.
  static LocalApp app(FinderFace face) {
    LocalApp a{.id = QUuid::createUuid(), .bundleID = "com.apple.finder"};
    a.finderFace = face;
    return a;
  }

  // A face that only follows the pointer, so its pose is the gaze alone.
  static FinderFace gazing(FinderFace::Eyes eyes = FinderFace::Eyes::classic) {
    FinderFace face;
    face.eyes = eyes;
    face.blinks = false;
    face.idles = false;
    return face;
  }

  // The clock and pointer must be set before the refresh, because the view reads both through the
  // callables it was given.
  void refreshAt(double time, QPointF at, bool copying = false) {
    now = time;
    pointer = at;
    view.refresh(kIcon, copying, std::nullopt, false);
  }

  double now = 100;
  QPointF pointer{100, 100};
  Renderers renderers;
  std::vector<std::pair<FinderPose, int>> renders;
  // Declared last so that it is destroyed first: it is built from `renderers`, and its callables
  // read `now` and `pointer`.
  FinderFaceView view{
      renderers,
      {.now = [this] { return now; }, .pointer = [this] { return pointer; }, .reduceMotion = [] { return false; }}};
};

TEST_F(FinderFaceViewTest, RendersOnlyForANewPoseOrSide) {
  view.configure(app(gazing()));
  // The pointer is 1000 points right of the icon's centre; -900 further down is the same distance
  // to the left, which turns the gaze round.
  refreshAt(100, {1100, 100});
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].second, 256) << "128 points without a window";
  EXPECT_TRUE(view.takeNeedsDisplay());
  refreshAt(101, {1100, 100});
  EXPECT_EQ(renders.size(), 1u) << "the same pose and size";
  EXPECT_FALSE(view.takeNeedsDisplay());
  refreshAt(102, {-900, 100});
  EXPECT_EQ(renders.size(), 2u) << "a new gaze";
  view.setGeometry({128, 128}, 1.0);
  refreshAt(103, {-900, 100});
  ASSERT_EQ(renders.size(), 3u);
  EXPECT_EQ(renders.back().second, 128) << "a new side";
}

TEST_F(FinderFaceViewTest, ConfiguringTheSameRecordKeepsTheFrame) {
  const LocalApp finder = app(gazing());
  view.configure(finder);
  refreshAt(100, {1100, 100});
  view.configure(finder);
  refreshAt(101, {1100, 100});
  EXPECT_EQ(renders.size(), 1u);
  // The copy keeps its id, so the changed eyes alone must make the view drop its frame.
  LocalApp amber = finder;
  amber.finderFace->eyes = FinderFace::Eyes::amber;
  view.configure(amber);
  refreshAt(102, {1100, 100});
  EXPECT_EQ(renders.size(), 2u) << "a new record renders afresh";
}

TEST_F(FinderFaceViewTest, InstalledArtworkPosesNeutralAndRendersOnce) {
  view.configure(app(FinderFace::original));
  // Time and pointer both change on each pass, yet the pose has to stay neutral and the first
  // render has to serve all three.
  for (const double t : {100.0, 102.1, 123.0}) refreshAt(t, {1100 + t, 40});
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].first, FinderPose{});
}

TEST_F(FinderFaceViewTest, PixelSideFollowsTheWindowWithinBounds) {
  const struct {
    QSizeF size;
    std::optional<double> scale;
    int side;
  } cases[] = {
      {{128, 128}, std::nullopt, 256}, {{128, 128}, 1.0, 128}, {{64.2, 64.2}, 1.0, 65}, {{20, 20}, 1.0, 64},
      {{500, 500}, 2.0, 768},          {{300, 300}, 1.5, 450},
  };
  for (const auto& c : cases) {
    view.setGeometry(c.size, c.scale);
    EXPECT_EQ(view.pixelSide(), c.side) << c.size.width();
  }
}

TEST_F(FinderFaceViewTest, GooglyPupilsSwingOnTheSpringAndJumpAfterAPause) {
  view.configure(app(gazing(FinderFace::Eyes::googly)));
  // Classic eyes have no spring, so these two poses are the resting targets that the googly pupils
  // are measured against.
  const double left = livePose(gazing(), kIcon, 0, false, {.pointer = {-900, 100}}).x;
  const double right = livePose(gazing(), kIcon, 0, false, {.pointer = {1100, 100}}).x;
  refreshAt(100, {-900, 100});
  EXPECT_DOUBLE_EQ(view.pose().x, left) << "the first step jumps";

  // The spring's closed form from rest at `left` toward `right`.
  const double d = left - right, b = 9 * d / 19;
  bool overshot = false;
  for (int k = 1; k <= 24; ++k) {
    const double t = k / 24.0;
    refreshAt(100 + t, {1100, 100});
    const double expected = right + std::exp(-9 * t) * (d * std::cos(19 * t) + b * std::sin(19 * t));
    EXPECT_NEAR(view.pose().x, expected, 1e-3) << "step " << k;
    overshot = overshot || view.pose().x > right + 0.01;
  }
  EXPECT_TRUE(overshot) << "the pupils swing past the new gaze";
  EXPECT_NEAR(view.pose().x, right, 1e-3) << "and settle";

  // The clock still stands at the loop's last step, so the pause that follows is exactly 0.25 s.
  refreshAt(101, {-900, 100});
  refreshAt(101.25, {1100, 100});
  EXPECT_DOUBLE_EQ(view.pose().x, right) << "after a pause of 0.25 s the pupils jump";
  // One step of 1/24 s leaves about 71 percent of the way to go, far more than the 0.1 checked
  // here; another jump would land on `left`.
  refreshAt(101.25 + 1 / 24.0, {-900, 100});
  EXPECT_GT(view.pose().x, left + 0.1) << "and then swing from rest";
}

TEST_F(FinderFaceViewTest, ConcentratingGooglyEyesTakeTheirGazeAtOnce) {
  view.configure(app(gazing(FinderFace::Eyes::googly)));
  refreshAt(100, {1100, 100});
  // A single step on the spring would leave the pupils partway, so an exact match shows that
  // copying bypasses it.
  refreshAt(100 + 1 / 24.0, {1100, 100}, true);
  EXPECT_EQ(view.pose(), (FinderPose{.x = -0.24, .y = 0.48, .concentrating = true}));
}

// A shader double that counts its scenes and records what each step is given.
struct ShaderRecorder {
  // The outer call stands for building a scene, the inner one for stepping it. Both refer back to
  // the recorder, so changing `shaded` later also changes what a scene already built returns.
  ShaderPass pass() {
    return [this](const LocalApp&, const IconShader&, const QImage& base, int side, double) -> ShaderFrames {
      scenes.push_back({base, side});
      return [this](const ShaderFrameInput& input) {
        steps.push_back(input);
        return shaded;
      };
    };
  }
  std::vector<std::pair<QImage, int>> scenes;
  std::vector<ShaderFrameInput> steps;
  QImage shaded;
};

LocalApp shaded(LocalApp app) {
  app.style.iconShader = IconShader{.effect = ShaderEffect::glass, .motion = ShaderMotion::interaction};
  return app;
}

TEST_F(FinderFaceViewTest, TheShaderIsRebuiltOnlyForANewSideAndStepsOnEveryRefresh) {
  ShaderRecorder shader;
  // Eight pixels is below the smallest face side, so the width alone tells this picture from a
  // face.
  shader.shaded = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
  shader.shaded.fill(Qt::red);
  renderers.shaderPass = shader.pass();
  view.configure(shaded(app(gazing())));
  refreshAt(100, {1100, 100});
  ASSERT_EQ(shader.scenes.size(), 1u);
  EXPECT_EQ(shader.scenes[0].second, 256);
  EXPECT_EQ(shader.scenes[0].first.width(), 256) << "the scene starts from the face";
  ASSERT_EQ(shader.steps.size(), 1u);
  EXPECT_TRUE(shader.steps[0].input.isNull()) << "the new scene holds its picture";
  // Copies of a QImage share one cache key until modified, so equal keys mean the very same
  // picture.
  EXPECT_EQ(view.frameImage().cacheKey(), shader.shaded.cacheKey()) << "the view shows the shader's picture";
  EXPECT_TRUE(view.takeNeedsDisplay());

  refreshAt(101, {1100, 100});
  ASSERT_EQ(shader.steps.size(), 2u) << "a still face still steps the shader";
  EXPECT_TRUE(shader.steps[1].input.isNull()) << "no new face";
  EXPECT_FALSE(view.takeNeedsDisplay()) << "the same picture";
  refreshAt(102, {-900, 100});
  EXPECT_FALSE(shader.steps[2].input.isNull()) << "a new gaze is handed in";
  EXPECT_EQ(shader.scenes.size(), 1u);

  view.setGeometry({128, 128}, 1.0);
  refreshAt(103, {-900, 100});
  ASSERT_EQ(shader.scenes.size(), 2u) << "a new side";
  EXPECT_EQ(shader.scenes[1].second, 128);

  // A scene with no picture yet leaves the face showing.
  shader.shaded = QImage();
  // A width of 128 can only be the face at its new side, since the shader's picture was 8 wide.
  refreshAt(104, {1100, 100});
  EXPECT_EQ(view.frameImage().width(), 128);
}

TEST_F(FinderFaceViewTest, TheShaderInteractsWithTheSelectionElseThePointerOverTheIcon) {
  ShaderRecorder shader;
  renderers.shaderPass = shader.pass();
  view.configure(shaded(app(gazing())));
  // A selection that is given wins both ways, over a pointer on the icon and over one elsewhere;
  // the pointer decides only when there is none.
  const struct {
    const char* name;
    std::optional<bool> selected;
    QPointF pointer;
    bool interacting;
  } cases[] = {
      {"pointer over the icon", std::nullopt, kIcon.center(), true},
      {"pointer elsewhere", std::nullopt, {1100, 100}, false},
      {"not selected, pointer over the icon", false, kIcon.center(), false},
      {"selected, pointer elsewhere", true, {1100, 100}, true},
  };
  for (const auto& c : cases) {
    pointer = c.pointer;
    view.refresh(kIcon, false, c.selected, true);
    ASSERT_FALSE(shader.steps.empty());
    EXPECT_EQ(shader.steps.back().interacting, c.interacting) << c.name;
    EXPECT_TRUE(shader.steps.back().editor) << c.name;
    EXPECT_EQ(shader.steps.back().pointerFrame, kIcon) << c.name;
  }
}

}  // namespace
}  // namespace kd
