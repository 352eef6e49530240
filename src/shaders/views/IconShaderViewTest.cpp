#include "shaders/views/IconShaderView.h"

#include "artwork/compositor/TestPixels.h"
#include "shaders/render/SampleIcon.h"
#include "testing/FakeMotionPreferences.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>

namespace kd {
namespace {

constexpr double kStart = 1000;
constexpr int kSide = 24;
// The icon on screen, global coordinates, y down: the pointer's position in it maps
// straight onto the unit square.
const QRectF kIconFrame(0, 0, 100, 100);

using FakeMotion = testing::FakeMotionPreferences;

// One tick of a table: when (seconds after the scene's start), whether the user
// interacts, where the pointer is (in kIconFrame), and what should come of it.
struct Tick {
  double at;
  bool interacting;
  bool drawn;
  std::optional<float> phase = {};
  QPointF mouse = {50, 50};
};

class IconShaderViewTest : public ::testing::Test {
 protected:
  std::unique_ptr<IconShaderView> view(ShaderEffect effect, ShaderMotion motion, bool output = true) {
    LocalApp app;
    app.style.iconShader = IconShader{effect, 1, motion};
    auto scene =
        IconShaderScene::make(engine, {app, testing::sampleIcon(kSide), std::nullopt, {}}, kStart, kSide, kSide);
    auto made = std::make_unique<IconShaderView>(
        scene, ShaderViewServices{clock, motion_, [this] { return battery; }, [this] { return mouse; }});
    if (output) made->prepareLiveOutput(kSide, 1.0);
    return made;
  }

  // Ticks at `at` seconds and lets the frame finish; true when a frame was drawn.
  bool tick(IconShaderView& v, double at, bool interacting, std::optional<QRectF> frame = kIconFrame) {
    clock.set(kStart + at);
    const int before = v.framesDrawn();
    v.refresh(interacting, false, frame);
    v.finishPendingFrame();
    return v.framesDrawn() > before;
  }

  void run(IconShaderView& v, const std::vector<Tick>& ticks) {
    for (const Tick& t : ticks) {
      SCOPED_TRACE(::testing::Message() << "tick at " << t.at);
      mouse = t.mouse;
      EXPECT_EQ(tick(v, t.at, t.interacting), t.drawn);
      if (t.phase) {
        EXPECT_NEAR(v.lastFrame().phase, *t.phase, 1e-4);
      }
    }
  }

  platform::ManualClock clock{kStart};
  FakeMotion motion_;
  bool battery = false;
  QPointF mouse{50, 50};
  ShaderEngine engine{2, QStringLiteral(":/absent")};
};

TEST_F(IconShaderViewTest, DrawsAtMost31FramesASecond) {
  const auto v = view(ShaderEffect::lava, ShaderMotion::always);
  run(*v, {{0, false, true, 0.f},
           {0.02, false, false},
           {0.0322, false, false},
           {0.033, false, true, 0.033f},
           {0.06, false, false},
           {0.0655, false, true, 0.0655f}});
}

TEST_F(IconShaderViewTest, GoldDrawsOnlyWhenThePointerMovesAndOnceWhenItLeaves) {
  for (const ShaderMotion motion : {ShaderMotion::automatic, ShaderMotion::interaction}) {
    SCOPED_TRACE(static_cast<int>(motion));
    const auto v = view(ShaderEffect::gold, motion);
    run(*v, {{0, true, true, 0.f, {75, 25}},
             {0.05, true, false, {}, {75, 25}},
             {0.10, true, false, {}, {75, 25}},
             {0.15, true, true, 0.f, {25, 25}},
             {0.20, false, true, 0.f},
             {0.25, false, false},
             {0.30, false, false}});
    EXPECT_EQ(v->lastFrame().pointer, QPointF(0, 0));
  }
}

// Fire pauses once its wake has faded and resumes from the same flow time.
TEST_F(IconShaderViewTest, FlowingFinishesPauseAndResumeInPlace) {
  const auto v = view(ShaderEffect::fire, ShaderMotion::automatic);
  run(*v, {{0, true, true, 0.05f, {70, 50}},
           {0.05, true, true, 0.10f, {70, 50}},
           {0.10, false, true, 0.15f},  // the wake slides back and fades
           {0.20, false, true, 0.20f},
           {0.30, false, true, 0.25f},
           {0.45, false, true, 0.30f},  // faded out in this tick
           {0.50, false, false},
           {0.55, false, false},
           {3.00, true, true, 0.35f}});
}

TEST_F(IconShaderViewTest, WaterRipplesOnEachApproachAndAfterAPause) {
  const auto v = view(ShaderEffect::water, ShaderMotion::automatic);
  run(*v, {{0, true, true, 0.f},
           {0.3, true, true, 0.3f / 1.15f},
           {0.6, true, true, 0.6f / 1.15f},
           {0.9, true, true, 0.9f / 1.15f},
           {1.2, true, true, 1.f},  // the ripple ends
           {1.25, true, false},
           {1.5, true, false},
           {1.9, true, true, 0.f},  // a pause of over 0.35 s starts another
           {2.0, false, true, 0.1f / 1.15f},
           {2.1, true, true, 0.f}});  // and so does coming back
}

TEST_F(IconShaderViewTest, WaterAlwaysCyclesEveryTwoSeconds) {
  const auto v = view(ShaderEffect::water, ShaderMotion::always);
  run(*v, {{0.575, false, true, 0.5f},
           {1.5, false, true, 1.f},
           {1.99, false, true, 1.f},
           {2.575, false, true, 0.5f},
           {4.1, false, true, 0.1f / 1.15f}});
}

// Full tilt takes 1 / rate seconds whatever the tick rate (ticks at most 0.05 s apart);
// a break of over 0.35 s starts from no tilt again.
TEST_F(IconShaderViewTest, TiltReachesFullAtItsRateAndRestartsAfterABreak) {
  struct Case {
    ShaderEffect effect;
    double interval;
    double fullAfter;
  };
  for (const Case c : {Case{ShaderEffect::flip, 0.05, 1 / 3.4}, Case{ShaderEffect::flip, 0.04, 1 / 3.4},
                       Case{ShaderEffect::brass, 0.05, 1 / 1.8}, Case{ShaderEffect::brass, 0.035, 1 / 1.8}}) {
    SCOPED_TRACE(static_cast<int>(c.effect));
    SCOPED_TRACE(c.interval);
    const auto v = view(c.effect, ShaderMotion::automatic);
    // The first tick already steps by 0.05 s.
    double at = 0;
    while (v->lastFrame().phase < 1 && at < 2) {
      ASSERT_TRUE(tick(*v, at, true));
      at += c.interval;
    }
    const double reached = at - c.interval + std::min(0.05, c.interval);
    EXPECT_GE(reached, c.fullAfter - 1e-9);
    EXPECT_LT(reached, c.fullAfter + c.interval);
    EXPECT_FALSE(tick(*v, at, true));  // full tilt held: nothing new to draw
    EXPECT_TRUE(tick(*v, at + 0.4, true));
    const float step = (c.effect == ShaderEffect::flip ? 3.4f : 1.8f) * 0.05f;
    EXPECT_NEAR(v->lastFrame().phase, step * step * (3 - 2 * step), 1e-5);
  }
}

TEST_F(IconShaderViewTest, WakesFollowAndFadeBehindThePointer) {
  const float follow = 1 - std::exp(-0.05f / 0.18f);
  const float sway = 1 - std::exp(-0.5f);
  struct Case {
    ShaderEffect effect;
    std::array<float, 4> moved;  // after the pointer moves from (0.75, 0.75) to (0.25, 0.75)
    std::array<float, 4> faded;  // 0.12 s after it left
  };
  const float fireX = 0.75f - 0.5f * follow;
  const float fireFade = (1 - 0.12f / 0.35f) * (1 - 0.12f / 0.35f);
  const float grassX = 0.75f - 0.5f * sway;
  for (const Case& c :
       {Case{ShaderEffect::fire,
             {fireX, 0.75f, 0.25f - fireX, 0},
             {0.5f + (fireX - 0.5f) * fireFade, 0.5f + 0.25f * fireFade, (0.25f - fireX) * fireFade, 0}},
        Case{ShaderEffect::grass, {0.25f, 0.75f, 0.25f - grassX, 0}, {0.25f, 0.75f, (0.25f - grassX) * 0.5f, 0}},
        Case{ShaderEffect::lavaFlow, kNoWake, kNoWake}}) {
    SCOPED_TRACE(static_cast<int>(c.effect));
    const auto v = view(c.effect, ShaderMotion::always);
    mouse = {75, 25};
    ASSERT_TRUE(tick(*v, 0, true));
    mouse = {25, 25};
    ASSERT_TRUE(tick(*v, 0.05, true));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v->lastFrame().wake[i], c.moved[i], 1e-5) << i;
    ASSERT_TRUE(tick(*v, 0.17, false));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v->lastFrame().wake[i], c.faded[i], 1e-5) << i;
    // Faded out in the tick that finds it spent, gone from the next.
    ASSERT_TRUE(tick(*v, 0.6, false));
    EXPECT_EQ(v->lastFrame().wake[2], 0);
    ASSERT_TRUE(tick(*v, 0.7, false));
    EXPECT_EQ(v->lastFrame().wake, kNoWake);
  }
}

TEST_F(IconShaderViewTest, SnowTrailKeeps24SegmentsOfLongEnoughMoves) {
  const auto v = view(ShaderEffect::snow, ShaderMotion::automatic);
  double at = 0;
  auto moveTo = [&](double x, double after = 0.04) {
    mouse = {x, 50};
    at += after;
    EXPECT_TRUE(tick(*v, at, true));
    return v->lastFrame().strokes.size();
  };
  EXPECT_EQ(moveTo(0), 0u);  // the trail starts here
  EXPECT_EQ(moveTo(3), 0u);  // 0.03 of the side: too short to lay a segment
  EXPECT_EQ(moveTo(7), 1u);
  for (int i = 2; i <= 25; ++i) moveTo(7 + 3.6 * (i - 1));
  const std::vector<SnowStroke>& strokes = v->lastFrame().strokes;
  ASSERT_EQ(strokes.size(), 24u);  // the 25th segment dropped the oldest
  EXPECT_NEAR(strokes.front().endpoints[0], 0.07f, 1e-5);
  EXPECT_NEAR(strokes.front().endpoints[2], 0.106f, 1e-5);
  EXPECT_NEAR(strokes.back().endpoints[2], 0.934f, 1e-5);
  EXPECT_EQ(strokes.back().timing, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_NEAR(strokes.front().timing[0], 0.04 * 23 / 1.35, 1e-5);

  // After a break of 0.25 s the trail goes on from where the pointer is, without a join.
  mouse = {60, 50};
  at += 0.25;
  EXPECT_TRUE(tick(*v, at, true));
  EXPECT_EQ(v->lastFrame().strokes.size(), 24u);
  EXPECT_NEAR(v->lastFrame().strokes.back().endpoints[2], 0.934f, 1e-5);
  EXPECT_EQ(moveTo(50), 24u);
  EXPECT_NEAR(v->lastFrame().strokes.back().endpoints[0], 0.6f, 1e-5);

  // Segments settle after 1.35 s.
  const double laid = at;
  EXPECT_TRUE(tick(*v, laid + 1.34, false));
  EXPECT_EQ(v->lastFrame().strokes.size(), 1u);
  EXPECT_NEAR(v->lastFrame().strokes[0].timing[0], 1.34 / 1.35, 1e-4);
  EXPECT_TRUE(tick(*v, laid + 1.4, false));  // the trail still held a segment
  EXPECT_TRUE(v->lastFrame().strokes.empty());
  EXPECT_FALSE(tick(*v, laid + 1.45, false));
}

TEST_F(IconShaderViewTest, FreezesOnBatteryAndReturnsToTheStillOtherwise) {
  struct Case {
    const char* name;
    ShaderMotion motion;
    bool battery, lowPower, reduce;
    bool frozen;
  };
  for (const Case& c : {Case{"battery, automatic", ShaderMotion::automatic, true, false, false, true},
                        Case{"low power", ShaderMotion::automatic, false, true, false, false},
                        Case{"battery then low power", ShaderMotion::automatic, true, true, false, false},
                        Case{"reduce motion", ShaderMotion::always, false, false, true, false},
                        Case{"not interacting", ShaderMotion::interaction, false, false, false, false}}) {
    SCOPED_TRACE(c.name);
    battery = false;
    motion_ = {};
    const auto v = view(ShaderEffect::lava, c.motion);
    ASSERT_TRUE(tick(*v, 0, true));
    const QImage moving = v->image();
    ASSERT_NE(moving.cacheKey(), v->scene().still().cacheKey());
    battery = c.battery;
    motion_.lowPower = c.lowPower;
    motion_.reduce = c.reduce;
    EXPECT_FALSE(tick(*v, 0.1, false));
    EXPECT_EQ(v->hasMovingFrame(), c.frozen);
    EXPECT_EQ(v->image().cacheKey(), (c.frozen ? moving : v->scene().still()).cacheKey());
  }
}

TEST_F(IconShaderViewTest, NewInputShowsAtOnceInTheLastPose) {
  const auto v = view(ShaderEffect::fire, ShaderMotion::automatic);
  mouse = {70, 50};
  ASSERT_TRUE(tick(*v, 0, true));
  for (double at : {0.1, 0.5}) tick(*v, at, false);
  ASSERT_FALSE(tick(*v, 0.6, false));  // paused
  const ShaderViewFrame pose = v->lastFrame();
  const QImage before = v->image();

  QImage red = testing::filledImage(kSide, kSide, qRgba(220, 20, 20, 255));
  clock.set(kStart + 0.7);
  v->refreshLive(red, false, false, kIconFrame);
  v->finishPendingFrame();
  EXPECT_EQ(v->framesDrawn(), 3 + 1);
  EXPECT_EQ(v->lastFrame().phase, pose.phase);
  EXPECT_EQ(v->lastFrame().wake, pose.wake);
  EXPECT_NE(testing::argbAt(v->image(), kSide / 2, kSide / 2), testing::argbAt(before, kSide / 2, kSide / 2));
  // Nothing new: nothing drawn.
  v->refreshLive(QImage(), false, false, kIconFrame);
  EXPECT_EQ(v->framesDrawn(), 4);
}

// The scene holds its picture from the start, so an owner need not keep a copy of it to
// hand in with the first tick.
TEST_F(IconShaderViewTest, AnOutputDrawsItsScenesPictureOnTheFirstTickUnasked) {
  const auto v = view(ShaderEffect::chrome, ShaderMotion::still);
  v->refreshLive(QImage(), false, false, kIconFrame);
  v->finishPendingFrame();
  EXPECT_EQ(v->framesDrawn(), 1);
  EXPECT_NE(v->image().cacheKey(), v->scene().still().cacheKey());
  v->refreshLive(QImage(), false, false, kIconFrame);
  v->finishPendingFrame();
  EXPECT_EQ(v->framesDrawn(), 1) << "nothing new after it";
}

TEST_F(IconShaderViewTest, StillFinishesRenderANewInputAtTheirRestingPhase) {
  for (const auto& [effect, phase] : {std::pair{ShaderEffect::water, 0.43f}, std::pair{ShaderEffect::chrome, 0.f}}) {
    const auto v = view(effect, ShaderMotion::still);
    v->refreshLive(testing::sampleIcon(kSide), false, false, kIconFrame);
    v->finishPendingFrame();
    EXPECT_EQ(v->framesDrawn(), 1);
    EXPECT_EQ(v->lastFrame().phase, phase);
    EXPECT_NE(v->image().cacheKey(), v->scene().still().cacheKey());
  }
}

// Frames follow the side they are shown at; a frame under way at the old side is shown
// before the side changes, so a tile that keeps changing size still moves.
TEST_F(IconShaderViewTest, OutputFramesTakeTheSideTheyAreShownAt) {
  const auto v = view(ShaderEffect::chrome, ShaderMotion::always);
  ASSERT_TRUE(tick(*v, 0, false));
  EXPECT_EQ(v->image().width(), kSide);
  const QSizeF shown = v->image().deviceIndependentSize();

  v->resizeOutput(kSide / 2);
  ASSERT_TRUE(tick(*v, 0.1, false));
  EXPECT_EQ(v->image().width(), kSide / 2);
  EXPECT_EQ(v->image().deviceIndependentSize(), shown) << "the same size on screen";

  clock.set(kStart + 0.2);
  v->refresh(false, false, kIconFrame);  // under way at half the side
  v->resizeOutput(kSide);
  EXPECT_EQ(v->framesDrawn(), 3);
  v->finishPendingFrame();
  EXPECT_EQ(v->image().width(), kSide / 2) << "the frame under way is not dropped";
  v->resizeOutput(kSide);
  ASSERT_TRUE(tick(*v, 0.3, false));
  EXPECT_EQ(v->image().width(), kSide);
}

TEST_F(IconShaderViewTest, NativeOutputAt256PixelsWithAStillAtCanvasScaleOne) {
  for (const ShaderEffect effect : {ShaderEffect::fire, ShaderEffect::snow}) {
    const auto v = view(effect, ShaderMotion::automatic, false);
    ASSERT_TRUE(v->prepareNativeOutput());
    EXPECT_TRUE(v->outputMode());
    ASSERT_EQ(v->nativeStill().width(), 256);
    EXPECT_EQ(v->image().cacheKey(), v->nativeStill().cacheKey());
    // At canvas scale 1 the icon reaches its own edge: (30, 140) lies on it, where a 1.4×
    // canvas would show the clear margin beside the icon.
    EXPECT_GT(qAlpha(testing::argbAt(v->nativeStill(), 30, 140)), 160);
    // Back to the still after motion stops for Low Power: the native still, not the scene's.
    ASSERT_TRUE(tick(*v, 0, true));
    motion_.lowPower = true;
    tick(*v, 0.1, false);
    EXPECT_EQ(v->image().cacheKey(), v->nativeStill().cacheKey());
    motion_ = {};
  }
  const auto chrome = view(ShaderEffect::chrome, ShaderMotion::automatic, false);
  ASSERT_TRUE(chrome->prepareNativeOutput());
  EXPECT_EQ(chrome->nativeStill().cacheKey(), chrome->scene().still().cacheKey());
  const auto still = view(ShaderEffect::chrome, ShaderMotion::still, false);
  EXPECT_TRUE(still->prepareNativeOutput());
  EXPECT_FALSE(still->outputMode());
}

TEST_F(IconShaderViewTest, LiveEditorPreviewMapsThePointerOntoTheIconItself) {
  const auto v = view(ShaderEffect::fire, ShaderMotion::automatic, false);
  v->resize(146, 146);
  EXPECT_FALSE(tick(*v, 0, true, std::nullopt));  // not on screen
  v->show();
  const QPoint origin = v->mapToGlobal(QPoint(0, 0));
  // The icon spans the central 100 of 146 points: its right edge is at 123.
  mouse = QPointF(origin) + QPointF(123, 73);
  clock.set(kStart + 0.1);
  v->refresh(true, true);
  ASSERT_EQ(v->framesDrawn(), 1);
  // The frame shows once it is rendered, without another tick.
  QElapsedTimer waited;
  waited.start();
  while (v->image().cacheKey() == v->scene().still().cacheKey() && waited.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_NEAR(v->lastFrame().pointer.x(), 1, 1e-3);
  EXPECT_NEAR(v->lastFrame().pointer.y(), 0, 0.02);
  EXPECT_NE(v->image().cacheKey(), v->scene().still().cacheKey());
  EXPECT_EQ(v->image().width(), 146);
}

}  // namespace
}  // namespace kd
