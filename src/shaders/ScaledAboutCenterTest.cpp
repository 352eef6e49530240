/*
 * Checks position and size for growing, unchanged and shrinking frames.
 */
#include "shaders/ScaledAboutCenter.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(ScaledAboutCenter, KeepsTheCentreAndScalesTheSize) {
  const struct {
    QRectF rect;
    double factor;
    QRectF result;
  } cases[] = {
      {{0, 0, 10, 20}, 2, {-5, -10, 20, 40}},
      {{0, 0, 10, 20}, 1, {0, 0, 10, 20}},
      {{10, 10, 100, 40}, 0.5, {35, 20, 50, 20}},
      {{10, 10, 100, 40}, 1.46, {-13, 0.8, 146, 58.4}},
  };
  // For width 100 at 1.46 each side moves out by 23, taking x from 10 to -13. Such factors have no
  // exact binary form, hence the small tolerance.
  for (const auto& c : cases) {
    const QRectF result = scaledAboutCenter(c.rect, c.factor);
    EXPECT_NEAR(result.x(), c.result.x(), 1e-12);
    EXPECT_NEAR(result.y(), c.result.y(), 1e-12);
    EXPECT_NEAR(result.width(), c.result.width(), 1e-12);
    EXPECT_NEAR(result.height(), c.result.height(), 1e-12);
  }
}

}  // namespace
}  // namespace kd
