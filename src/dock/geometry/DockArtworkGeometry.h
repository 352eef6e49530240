// Where the Dock puts its tiles and where an overlay panel puts its artwork over them:
// pure geometry, in points. Accessibility frames have their origin at the primary
// screen's top left with y down; screen frames at its bottom left with y up.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace kd::dock {

// The screen edge the Dock sits on.
enum class DockEdge { bottom, left, right };

// The edge of a Dock whose tile centre is `point`: bottom for a horizontal Dock, else
// the side of `screenFrame` nearer to the point.
DockEdge dockEdge(QPointF point, const QRectF& screenFrame, bool horizontal);

// How far the centre of a tile of `size` on `edge` lies from the centre of its frame:
// the Dock of system version 26 draws its tiles off centre; (0, 0) on other versions and
// for a size without two finite, positive sides.
QSizeF centerOffset(QSizeF size, DockEdge edge, int systemMajorVersion);

// The window of a panel: `artwork` with the finish's overflow, that is scaled about its
// centre by `canvasScale` (1 when not finite and above 0), out to whole points. No more,
// so the X server composites only the pixels the panel may draw.
QRectF panelWindow(const QRectF& artwork, double canvasScale = 1);

// The square over a tile, in screen coordinates: `tileFrame` (accessibility
// coordinates) converted with the primary screen's top `primaryTop`; 0.94 of its
// shorter side for a `padded` tile (the stand-in Dock's, whose frame holds padding
// around the drawn icon), all of it where the frame is the icon (a real dock's item, a
// switcher button).
QRectF tileSquare(const QRectF& tileFrame, double primaryTop, bool padded);

// `value` on the pixel grid of a screen of backing scale `scale`, halves rounded away
// from zero.
double alignToPixels(double value, double scale);

// The artwork's frame around `centre` over a tile of shorter side `side`: over a
// `padded` tile 0.94 of the side plus 2 pixels (the icon's edge), else the side; origin
// and side aligned to the pixel grid of backing scale `scale`.
QRectF artworkFrame(QPointF centre, double side, double scale, bool padded);

}  // namespace kd::dock
