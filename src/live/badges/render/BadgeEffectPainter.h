// The one painter of badge effects: fire, sun, smoke, drips, glows, ripples, glints and the
// wax seal around a badge plate, in badge unit space (origin at the plate's centre, one unit
// half its height, y up; the plate a stadium of half-straight s = max(0, width / height − 1)).
// It paints around the plate, not the plate: the caller draws the plate first and, for every
// effect but the wax seal, clips it out; the seal goes over the plate and the caller prints
// the count on it with drawSealCount.
#pragma once

#include "live/badges/BadgeOptions.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>

class QPainter;
class QString;

namespace kd {

// Paints one frame of `effect` around the plate `around` (painter coordinates; `flipped` when
// the painter's y axis points down, as in a widget). heat 0…1, time in seconds; gust is the
// fire's sideways push, read as the jiggle by `drip`; `canvas` bounds the ripple (unset: the
// plate grown by its height on every side). Draws nothing for `off`, heat ≤ 0 or an empty
// plate, and leaves the painter's state as it found it.
void drawBadgeEffect(QPainter& painter, BadgeEffect effect, const QRectF& around, bool flipped, double heat,
                     double time, double gust, const std::optional<QRectF>& canvas = std::nullopt);

// Prints the count on the wax seal `rect`, centred on its glyphs, in white at half the seal's
// height, shrunk to 73 % of the seal's width when wider. Nothing for an empty text.
void drawSealCount(QPainter& painter, const QString& text, const QRectF& rect, bool flipped);

// The parts of the painter that are numbers alone, for the views that need them and the tests.
namespace badge_geometry {

// Pulse intensity R at `time`, 0…1 ((0.5 sin 2.7t + 0.5)^1.5).
double pulseIntensity(double time);

// The ripple ring at `time`: its radius in units and its fade, or nothing between rings or
// without room. `clearance` is the smallest margin between plate and canvas, in units.
struct RippleRing {
  double radius;
  double fade;
};
std::optional<RippleRing> rippleRing(double clearance, double heat, double time);
// The smallest margin between the plate and the canvas, in units (half plate heights).
double rippleClearance(const QRectF& plate, const std::optional<QRectF>& canvas);

// Drip k's (0…2) phase at `time`: L, how far the hanging drop has grown (0…1), and fall, how
// far the released drop has fallen (0…1; 0 while it hangs).
struct DripPhase {
  double grown;
  double fall;
};
DripPhase dripPhase(int k, double time);

// The point at distance d along the outline of a plate of half-straight s, clockwise from the
// top-left end of the top edge. Requires: 0 ≤ d < 4s + 2π.
QPointF outlinePoint(double d, double s);
// Where the glint's head starts at `time` (distance along the outline).
double glintHead(double time, double s);

// Smoke and wax bitmaps: pixels per unit clamped to 24…320, and the bitmap for a unit
// rectangle of that size (empty when beyond the rasterisers' caps).
double materialPixelsPerUnit(double deviceUnit);
QSize materialBitmapSize(const QRectF& unitRect, double pixelsPerUnit);

}  // namespace badge_geometry

}  // namespace kd
