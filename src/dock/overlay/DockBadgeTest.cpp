/*
 * Checks the badge hole's geometry, the fade's timing and the limits on the stored offset. Times
 * are passed in as plain numbers, so the fade is tested without waiting, and the settings live in
 * files of a test folder.
 */
#include "dock/overlay/DockBadge.h"

#include "testing/TestFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

// In the long label's case the tile side is 100, so the hole is 40 high and max(40, 50 + 8) = 58
// wide, starting at 100 - 58 = 42.
TEST(DockBadge, TheHoleIsACapsuleAtTheTopRightOfTheTile) {
  const struct {
    const char* name;
    double labelWidth;
    QSizeF view;
    double canvasScale;
    double offset;
    QRectF hole;
  } cases[] = {
      {"one character", 8, {100, 100}, 1, 0, {60, -1, 40, 40}},
      {"long label", 50, {100, 100}, 1, 0, {42, -1, 58, 40}},
      {"never wider than the tile", 300, {100, 100}, 1, 0, {0, -1, 100, 40}},
      {"lowered", 8, {100, 100}, 1, 5, {60, 4, 40, 40}},
      {"overflowing canvas", 8, {200, 200}, 2, 0, {110, 49, 40, 40}},
  };
  for (const auto& c : cases) {
    const QRectF hole = badgeHole(c.labelWidth, c.view, c.canvasScale, c.offset);
    EXPECT_NEAR(hole.x(), c.hole.x(), 1e-9) << c.name;
    EXPECT_NEAR(hole.y(), c.hole.y(), 1e-9) << c.name;
    EXPECT_NEAR(hole.width(), c.hole.width(), 1e-9) << c.name;
    EXPECT_NEAR(hole.height(), c.hole.height(), 1e-9) << c.name;
  }
}

// The effect waits for the tile's edge to rest, fades in over 0.18 s and drops to 0.
TEST(DockBadge, TheEffectFadesInOnlyOnceTheEdgeRests) {
  BadgeFade fade;
  // The rows share one fade and depend on their order. At 0.165 s half of the 0.18 s begun at
  // 0.075 has passed, and the easing gives 0.5 there; the fade out is likewise half done at
  // 0.3325.
  const struct {
    double time;
    double edge;
    bool fullyVisible;
    double opacity;
  } steps[] = {
      {0.000, 100, true, 0},    {0.010, 90, true, 0},  // sliding
      {0.050, 90.05, true, 0},                         // within 0.1: resting since 0.010
      {0.075, 90, true, 0},                            // rested 0.065 s: the fade starts
      {0.165, 90, true, 0.5},   {0.255, 90, true, 1},  // half way, then in
      {0.300, 90, false, 1},                           // leaving the screen: fading out
      {0.3325, 90, false, 0.5}, {0.400, 90, false, 0},
  };
  for (const auto& s : steps) {
    EXPECT_NEAR(fade.update(s.edge, s.fullyVisible, s.time), s.opacity, 1e-9) << "at " << s.time;
  }
  fade.reset();
  EXPECT_FALSE(fade.edgeKnown());
  // The forgotten edge makes this call start a new rest, even though the tile is where it was.
  EXPECT_EQ(fade.update(90, true, 0.5), 0);
}

TEST(DockBadge, TheStoredOffsetIsClampedWhenReadButNotWhenSet) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  defaults.set(kDockBadgeVerticalOffsetPoints, std::int64_t{40});
  DockBadgeAlignment alignment(defaults);
  EXPECT_EQ(alignment.points(), 12);
  // Nothing was written to this file, so the key's default of 0 applies.
  UserDefaults empty(folder.file("none.json"));
  EXPECT_EQ(DockBadgeAlignment(empty).points(), 0);

  QSignalSpy published(&alignment, &DockBadgeAlignment::pointsChanged);
  alignment.setPoints(40);
  EXPECT_EQ(alignment.points(), 40);
  // Stops the test if no signal came, since the next line reads the first one.
  ASSERT_EQ(published.count(), 1);
  EXPECT_EQ(published.front().front().toInt(), 40);
  EXPECT_EQ(UserDefaults(folder.file("defaults.json")).get(kDockBadgeVerticalOffsetPoints), 40);
  // The lower bound, which also applies only when a new object reads the store.
  defaults.set(kDockBadgeVerticalOffsetPoints, std::int64_t{-30});
  EXPECT_EQ(DockBadgeAlignment(defaults).points(), -12);
}

}  // namespace
}  // namespace kd::dock
