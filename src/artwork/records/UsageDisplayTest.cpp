/*
 * Runs the interaction and visibility decisions through tables of inputs and expected answers.
 */
#include "artwork/records/UsageDisplay.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(UsageDisplay, InteractionIsTheSelectionOrThePointerInsideTheFrame) {
  const QRectF frame(10, 10, 20, 20);
  const struct {
    QRectF frame;
    QPointF pointer;
    std::optional<bool> selected;
    bool interacting;
  } cases[] = {
      {frame, {15, 15}, false, false},        {frame, {0, 0}, true, true},
      {frame, {15, 15}, std::nullopt, true},  {frame, {10, 10}, std::nullopt, true},
      {frame, {30, 15}, std::nullopt, false}, {QRectF(15, 15, 0, 10), {15, 20}, std::nullopt, false},
  };
  // The first two rows set selection against pointer, and selection wins. The frame spans 10 to
  // 30, so a pointer at 10 is inside and one at 30 outside; the zero-width frame contains nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(isInteracting(c.frame, c.pointer, c.selected), c.interacting) << c.pointer.x() << "," << c.pointer.y();
  }
}

TEST(UsageDisplay, RevealsByVisibility) {
  using V = UsageVisibility;
  const struct {
    V visibility;
    bool interacting, thresholdMet, shows;
  } cases[] = {
      {V::always, false, false, true},   {V::hover, true, false, true},     {V::hover, false, true, false},
      {V::threshold, false, true, true}, {V::threshold, true, false, true}, {V::threshold, false, false, false},
      {V::never, true, true, false},
  };
  // Meeting the threshold does not reveal a hover label, but interaction does reveal a threshold
  // label.
  for (const auto& c : cases) {
    EXPECT_EQ(reveals(c.visibility, c.interacting, c.thresholdMet), c.shows) << rawValue(c.visibility);
  }
}

}  // namespace
}  // namespace kd
