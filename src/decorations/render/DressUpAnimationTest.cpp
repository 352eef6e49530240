#include "decorations/render/DressUpAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

// The icon shows at (100, 100) on screen, 200 pixels wide and high (y down).
const QRectF frame(100, 100, 200, 200);
const QPointF kCentre(200, 200);
const QPointF kOutside(10, 10);

DressUp with(void (*set)(DressUp&), ShaderMotion motion = ShaderMotion::automatic) {
  DressUp d;
  set(d);
  d.motion = motion;
  return d;
}

DressUpAnimation::Tick at(double now, QPointF pointer, std::optional<bool> selected = std::nullopt) {
  return {.frame = frame, .pointer = pointer, .now = now, .switcherSelected = selected};
}

TEST(DressUpAnimation, TheEyesLookTowardThePointerUnlessMotionIsReduced) {
  struct Case {
    const char* name;
    QPointF pointer;
    bool reduceMotion;
    ShaderMotion motion;
    QPointF gaze;
  } cases[] = {
      {"at the centre", kCentre, false, ShaderMotion::automatic, {0, 0}},
      {"0.065 of the width right", kCentre + QPointF(13, 0), false, ShaderMotion::automatic, {0.5, 0}},
      {"farther right", kCentre + QPointF(60, 0), false, ShaderMotion::automatic, {1, 0}},
      {"above the centre looks up", kCentre + QPointF(0, -60), false, ShaderMotion::automatic, {0, 1}},
      {"outside the icon", kOutside, false, ShaderMotion::automatic, {0, 0}},
      {"Reduce Motion", kCentre + QPointF(60, 0), true, ShaderMotion::automatic, {0, 0}},
      {"still", kCentre + QPointF(60, 0), false, ShaderMotion::still, {0, 0}},
  };
  for (const Case& c : cases) {
    DressUpAnimation animation;
    DressUpAnimation::Tick tick = at(10, c.pointer);
    tick.reduceMotion = c.reduceMotion;
    animation.refresh(with([](DressUp& d) { d.eyes = true; }, c.motion), std::nullopt, tick);
    EXPECT_NEAR(animation.gaze().x(), c.gaze.x(), 1e-9) << c.name;
    EXPECT_NEAR(animation.gaze().y(), c.gaze.y(), 1e-9) << c.name;
  }
  // An app-switcher owner that has not selected the app: the eyes still follow.
  DressUpAnimation animation;
  animation.refresh(with([](DressUp& d) { d.eyes = true; }), std::nullopt, at(10, kCentre + QPointF(60, 0), false));
  EXPECT_EQ(animation.gaze(), QPointF(1, 0));
}

TEST(DressUpAnimation, OneTouchGivesOneTwoSecondFlurry) {
  const DressUp globe = with([](DressUp& d) { d.snow = true; });
  DressUpAnimation animation;
  // Held on the icon for 5 s with ticks 0.1 s apart: one flurry over the first 2 s.
  for (int i = 0; i <= 50; ++i) {
    const double t = i / 10.0;
    animation.refresh(globe, std::nullopt, at(100 + t, kCentre));
    EXPECT_NEAR(animation.snowPhase(), t < 2 - 1e-9 ? t / 2 : 0, 1e-9) << t;
  }
  // Leaving and coming back starts another.
  animation.refresh(globe, std::nullopt, at(105.1, kOutside));
  animation.refresh(globe, std::nullopt, at(105.2, kCentre));
  animation.refresh(globe, std::nullopt, at(105.4, kCentre));
  EXPECT_NEAR(animation.snowPhase(), 0.1, 1e-9);
  // Always: a 2 s flurry and 1 s of rest, repeating.
  DressUpAnimation always;
  const DressUp globeAlways = with([](DressUp& d) { d.snow = true; }, ShaderMotion::always);
  for (const auto& [now, phase] : {std::pair{3.5, 0.25}, {5.5, 1.0}, {6.0, 0.0}}) {
    always.refresh(globeAlways, std::nullopt, at(now, kOutside));
    EXPECT_NEAR(always.snowPhase(), phase, 1e-9) << now;
  }
}

TEST(DressUpAnimation, StrokesOverTheCapFollowThePointerAndFade) {
  const DressUp cap = with([](DressUp& d) { d.snowCap = true; });
  DressUpAnimation animation;
  // Each move of more than 2 units adds a stroke.
  double now = 0;
  QPointF p(110, 200);  // unit (5, 50)
  animation.refresh(cap, QRectF(0, 90, 100, 8), at(now, p));
  EXPECT_TRUE(animation.sweeps().empty());
  for (int i = 0; i < 26; ++i) {
    now += 0.02;
    p += QPointF(5, 0);  // 2.5 units
    animation.refresh(cap, QRectF(0, 90, 100, 8), at(now, p));
  }
  ASSERT_EQ(animation.sweeps().size(), 24u);
  // The first two were pushed out by the 25th and 26th.
  EXPECT_NEAR(animation.sweeps().front().start, 0.06, 1e-9);
  EXPECT_NEAR(animation.sweeps().front().from.x(), 10, 1e-9);
  EXPECT_NEAR(animation.sweeps().front().from.y(), 50, 1e-9);
  // A move of 2 units or less adds nothing.
  now += 0.02;
  animation.refresh(cap, QRectF(0, 90, 100, 8), at(now, p + QPointF(3, 0)));
  EXPECT_EQ(animation.sweeps().back().start, now - 0.02);
  // Every stroke is gone 1.35 s after it began.
  animation.refresh(cap, QRectF(0, 90, 100, 8), at(0.52 + 1.35, kOutside));
  EXPECT_TRUE(animation.sweeps().empty());
  // A selected switcher button brushes once across the top of the cap per selection.
  DressUpAnimation switcher;
  for (const double t : {10.0, 10.1, 10.2}) switcher.refresh(cap, QRectF(20, 80, 60, 10), at(t, kOutside, true));
  ASSERT_EQ(switcher.sweeps().size(), 1u);
  EXPECT_EQ(switcher.sweeps()[0].from, QPointF(33, 87));
  EXPECT_EQ(switcher.sweeps()[0].to, QPointF(67, 87));
}

TEST(DressUpAnimation, ConfettiFallsWhileTouchedAndRestartsAfterAPause) {
  const DressUp confetti = with([](DressUp& d) { d.confetti = true; });
  DressUpAnimation animation;
  struct Step {
    double now;
    QPointF pointer;
    double elapsed;
  } steps[] = {{1, kCentre, 0},     {1.3, kCentre, 0.3}, {1.6, kCentre, 0.6}, {2.0, kCentre, 0},
               {2.1, kCentre, 0.1}, {2.2, kOutside, 0},  {2.3, kCentre, 0}};
  for (const Step& s : steps) {
    animation.refresh(confetti, std::nullopt, at(s.now, s.pointer));
    EXPECT_NEAR(animation.confettiElapsed(), s.elapsed, 1e-9) << s.now;
  }
  // An unselected switcher button does not count as a touch, even under the pointer.
  DressUpAnimation switcher;
  switcher.refresh(confetti, std::nullopt, at(1, kCentre, false));
  switcher.refresh(confetti, std::nullopt, at(1.1, kCentre, false));
  EXPECT_EQ(switcher.confettiElapsed(), 0);
}

TEST(DressUpAnimation, RedrawsOnlyWhenSomethingVisibleChanges) {
  const auto lights = [](DressUp& d) { d.lights = true; };
  struct Case {
    const char* name;
    DressUp settings;
    bool onBattery;
    // Ticks every 1/48 s from 1.0 s: a redraw on every twelfth only.
    int redraws;
  } cases[] = {
      {"twinkling lights, always", with(lights, ShaderMotion::always), false, 4},
      {"automatic on mains", with(lights), false, 4},
      {"automatic on battery, pointer away", with(lights), true, 0},
      {"steady", with([](DressUp& d) { d.lights = true, d.lightPattern = LightPattern::steady; }, ShaderMotion::always),
       false, 0},
      {"foliage only", with([](DressUp& d) { d.foliage = std::set{Foliage::ivy}; }), false, 0},
  };
  for (const Case& c : cases) {
    DressUpAnimation animation;
    int redraws = 0;
    // The first tick lands on a twelfth itself.
    for (int i = 0; i <= 16; ++i) {
      DressUpAnimation::Tick tick = at(1.0 + 1e-9 + i / 48.0, kOutside);
      tick.onBattery = c.onBattery;
      redraws += animation.refresh(c.settings, std::nullopt, tick) && i > 0;
    }
    EXPECT_EQ(redraws, c.redraws) << c.name;
  }
}

TEST(DressUpAnimation, IgnoresTicksItCannotPlaceAndStillsUnderReduceMotion) {
  DressUp all = with([](DressUp& d) { d.snowCap = true, d.confetti = true, d.construction = true, d.eyes = true; });
  DressUpAnimation animation;
  animation.refresh(all, QRectF(0, 90, 100, 8), at(1, kCentre));
  animation.refresh(all, QRectF(0, 90, 100, 8), at(1.1, kCentre + QPointF(20, 0)));
  ASSERT_EQ(animation.sweeps().size(), 1u);
  // An empty frame leaves everything, the strokes' expiry included.
  DressUpAnimation::Tick empty = at(9, kCentre);
  empty.frame = QRectF(100, 100, 0, 0);
  EXPECT_FALSE(animation.refresh(all, QRectF(0, 90, 100, 8), empty));
  EXPECT_EQ(animation.sweeps().size(), 1u);
  EXPECT_GT(animation.confettiElapsed(), 0);
  // Reduce Motion: one redraw to the resting values, then none.
  DressUpAnimation::Tick reduced = at(1.2, kCentre + QPointF(20, 0));
  reduced.reduceMotion = true;
  EXPECT_TRUE(animation.refresh(all, QRectF(0, 90, 100, 8), reduced));
  EXPECT_EQ(animation.gaze(), QPointF());
  EXPECT_EQ(animation.beacon(), 0.65);
  EXPECT_EQ(animation.confettiElapsed(), 0);
  EXPECT_TRUE(animation.sweeps().empty());
  reduced.now = 1.3;
  EXPECT_FALSE(animation.refresh(all, QRectF(0, 90, 100, 8), reduced));
}

}  // namespace
}  // namespace kd
