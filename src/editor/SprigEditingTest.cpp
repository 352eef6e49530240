/*
 * Checks the sprig's drag results and handle places as pure functions, with tables of pointer
 * translations against expected placements. A preview side of 216 keeps the numbers easy to
 * follow: 21.6 points are 10 decoration units.
 */
#include "editor/SprigEditing.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kd {
namespace {

using std::numbers::pi;
constexpr double kSprigSide = 216;

TEST(SprigEditing, MovesStopTenUnitsFromTheEdge) {
  const SprigPlacement pose{.center = {50, 50}};
  struct Case {
    QPointF translation;
    QPointF centre;
  };
  // Downward view motion lowers the decoration y, so 21.6 points down takes 50 to 40, and up and
  // left ends at (10, 90).
  const Case cases[] = {
      {{21.6, 0}, {60, 50}},
      {{0, 21.6}, {50, 40}},
      {{1000, 0}, {90, 50}},
      {{-1000, -1000}, {10, 90}},
  };
  for (const Case& c : cases) {
    const SprigPlacement moved =
        sprigDragResult(pose, {.grip = SprigGrip::move}, {108, 108}, c.translation, kSprigSide);
    EXPECT_NEAR(moved.center.x(), c.centre.x(), 1e-9);
    EXPECT_NEAR(moved.center.y(), c.centre.y(), 1e-9);
    EXPECT_EQ(moved.scale, std::nullopt) << "a move leaves the scale as it was";
  }
}

TEST(SprigEditing, RotationsWrapIntoHalfOpenHalfTurn) {
  // Start right of the centre; the pointer swings round it.
  const QPointF centre = sprigCentre({.center = {50, 50}}, kSprigSide);
  // Lying right of the centre, the start has direction 0, so the turn equals the direction of `to`
  // with its y flipped.
  const QPointF start = centre + QPointF(50, 0);
  struct Case {
    double startAngle;
    QPointF to;  // the pointer's place, from the centre
    double angle;
  };
  // In the second case 3 + π/2 is about 4.57, beyond π, so a full turn comes off and leaves about
  // -1.71.
  const Case cases[] = {
      {0, {0, -50}, pi / 2},  // a quarter turn anticlockwise on screen
      {3, {0, -50}, 3 + pi / 2 - 2 * pi},
      {0, {-50, 0.0001}, -pi + 0.0001 / 50},  // just past half a turn wraps to the negative side
      {0, {-50, -0.0001}, pi - 0.0001 / 50},
  };
  for (const Case& c : cases) {
    const SprigPlacement rotated =
        sprigDragResult({.center = {50, 50}, .angle = c.startAngle}, {.grip = SprigGrip::rotate}, start,
                        centre + c.to - start, kSprigSide);
    EXPECT_NEAR(rotated.angle, c.angle, 1e-6) << c.startAngle;
    EXPECT_GT(rotated.angle, -pi);
    EXPECT_LE(rotated.angle, pi);
  }
}

TEST(SprigEditing, ResizingFollowsTheHandlesDirectionWithinLimits) {
  const SprigPlacement pose{.center = {50, 50}, .scale = 1};
  // Corner (70, 70) is view point (151.2, 64.8), the start passed below, and its ray from the
  // centre is (20, 20).
  const SprigHandle corner{.grip = SprigGrip::resize, .corner = {70, 70}};
  struct Case {
    const char* name;
    QPointF translation;
    double scale;
  };
  const Case cases[] = {
      {"outwards along the diagonal doubles", {43.2, -43.2}, 2},
      {"perpendicular changes nothing", {21.6, 21.6}, 1},
      {"far in stops at 0.15", {-500, 500}, 0.15},
      {"far out stops at 2", {500, -500}, 2},
  };
  for (const Case& c : cases) {
    const SprigPlacement resized = sprigDragResult(pose, corner, {151.2, 64.8}, c.translation, kSprigSide);
    // No case expects -1, so a scale left unset fails here.
    EXPECT_NEAR(resized.scale.value_or(-1), c.scale, 1e-9) << c.name;
  }
  // The pose has no scale and the drag has no length, yet the result must hold 1.
  EXPECT_EQ(sprigDragResult({.center = {50, 50}}, corner, {}, {}, kSprigSide).scale, 1) << "a resize always sets it";
}

TEST(SprigEditing, HandlesStayInsideThePreview) {
  EXPECT_EQ(sprigRotationHandle({.center = {50, 50}}, kSprigSide), QPointF(108, 108 - 0.22 * kSprigSide));
  // The centre sits at y 4.32, so the unclamped handle would be at -43.2.
  EXPECT_EQ(sprigRotationHandle({.center = {50, 98}}, kSprigSide).y(), 7) << "clamped 7 points in";
  // The first corner fits and keeps its place at 86.4; the second, at x 213.84, is shortened to
  // 212.
  const auto handles = sprigResizeHandles({{40, 40}, {99, 40}}, {108, 108}, kSprigSide);
  ASSERT_EQ(handles.size(), 2U);
  EXPECT_NEAR(handles[0].x(), 86.4, 1e-9);
  EXPECT_NEAR(handles[1].x(), kSprigSide - 4, 1e-9) << "pulled in along its ray";
}

}  // namespace
}  // namespace kd
