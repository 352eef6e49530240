/*
 * Clamps the sidebar and centres the frames beside it. The functions for the shown, dragged and
 * stepped width share sidebarUpperBound, so a width that gets stored already fits the window it
 * was set in. The rectangle from mainColumnContent is the column that addFlowFrame centres within.
 */
#include "editor/EditorGeometry.h"

#include <algorithm>

namespace kd {

namespace {

constexpr double kMainColumnMinimum = 740;
constexpr double kSidebarMaximumWidth = 460;
constexpr double kMainColumnMaximum = 1080;

}  // namespace

double sidebarUpperBound(double contentWidth) {
  // The outer max lets the sidebar's minimum win in a narrow window: 900 wide leaves 160, but the
  // bound is 180. It is therefore never below the minimum, and callers can clamp to both in either
  // order.
  return std::max(kSidebarMinimumWidth, std::min(contentWidth - kMainColumnMinimum, kSidebarMaximumWidth));
}

double shownSidebarWidth(double contentWidth, double stored) {
  return std::min(std::max(stored, kSidebarMinimumWidth), sidebarUpperBound(contentWidth));
}

double draggedSidebarWidth(double contentWidth, double startWidth, double startX, double x) {
  // Measured from the press, not from the last move, so a pointer that overshoots the bound must
  // come back to it before the width changes again.
  return std::min(std::max(startWidth + (x - startX), kSidebarMinimumWidth), sidebarUpperBound(contentWidth));
}

double steppedSidebarWidth(double contentWidth, double stored, bool increment) {
  // A stored 400 shows as 284 in a 1024 wide window, so a decrement gives 272 and is visible at
  // once; from 400 it would give 388 and still show 284.
  const double shown = shownSidebarWidth(contentWidth, stored);
  if (increment) return std::min(shown + kSidebarAccessibilityStep, sidebarUpperBound(contentWidth));
  return std::max(shown - kSidebarAccessibilityStep, kSidebarMinimumWidth);
}

QRectF mainColumnContent(const QRectF& available) {
  const double width = std::min(available.width(), kMainColumnMaximum);
  const QRectF frame(available.left() + (available.width() - width) / 2, available.top(), width, available.height());
  // The padding comes off after the cap, so the content itself is at most 1080 - 56 = 1024 wide.
  return frame.adjusted(28, 46, -28, -18);
}

QRectF addFlowFrame(const QRectF& column, AddStep step, double height) {
  const double width = std::min(column.width(), step == AddStep::choice ? 580.0 : 440.0);
  // A flow taller than the column starts at its top and runs past the bottom: (300 - 500) / 2 is
  // negative and counts as 0.
  return {column.left() + (column.width() - width) / 2, column.top() + std::max(0.0, (column.height() - height) / 2),
          width, height};
}

}  // namespace kd
