// Where the editor window's columns go: the sidebar's shown width and how a drag or
// an accessibility step changes the stored one, the main column's frame and the add
// flow's frame inside it. Pure functions over sizes, in points.
#pragma once

#include <QRectF>
#include <QSize>

namespace kd {

inline constexpr QSize kEditorMinimumContent{1024, 640};
inline constexpr double kSidebarMinimumWidth = 180;
inline constexpr double kSidebarAccessibilityStep = 12;

enum class AddStep { choice, live };

// The widest sidebar a window content `contentWidth` wide allows: the main column
// keeps 740 points, the sidebar stays between 180 and 460.
double sidebarUpperBound(double contentWidth);
// The width drawn for the stored width; the stored value itself is never rewritten.
double shownSidebarWidth(double contentWidth, double stored);
// The width to store while the divider is dragged from `startX` to `x`.
double draggedSidebarWidth(double contentWidth, double startWidth, double startX, double x);
// The width to store after an accessibility increment (or decrement) from the shown one.
double steppedSidebarWidth(double contentWidth, double stored, bool increment);
// The main column's content inside the width left beside the sidebar: at most 1080
// wide with its padding, centred, padded 28 at the sides, 46 at the top, 18 below.
QRectF mainColumnContent(const QRectF& available);
// The add flow's frame: at most 580 (choice) or 440 (live) wide and its own height,
// centred in the main column's content.
QRectF addFlowFrame(const QRectF& column, AddStep step, double height);

}  // namespace kd
