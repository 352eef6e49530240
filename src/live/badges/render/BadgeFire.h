// The fire badge effect drawn at device resolution, and the pointer draft that makes the
// flames lean and the drips swing.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>

class QPainter;

namespace kd {

// The fire bitmap for a badge whose plate is `deviceHeight` device pixels high, with
// half-straight `straight`: one row per device pixel over the fire's 3.75 units, 48…640
// rows. Empty when the size is undefined or beyond the rasterisers' caps (an absurdly wide
// badge from outside).
QSize fireBitmapSize(double deviceHeight, double straight);

// Draws one frame of fire around the badge plate `around` (in the painter's coordinates;
// `flipped` when its y axis points down, as in a widget). Draws nothing for heat ≤ 0 or an
// empty rectangle. Leaves the painter as it found it.
void drawBadgeFire(QPainter& painter, const QRectF& around, bool flipped, double heat, double time, double gust);

// Sideways pointer movement near a badge, turned into a gust for the flames and a springy
// jiggle for the drips. Sampled once per drawn frame by the badge's owner.
struct FireDraft {
  std::optional<QPointF> lastPoint;
  double sampledAt = 0;  // seconds, monotonic
  double gust = 0;       // −0.28…0.28
  double jiggle = 0;
  double velocity = 0;  // −3…3 after a push

  FireDraft() = default;
  FireDraft(double startGust, double startJiggle) : gust(startGust), jiggle(startJiggle) {}

  // Takes the pointer at `point` (same coordinates as `badge`) at time `now`. A first
  // sample, a pause of 0.2 s or more, time running backwards or an empty badge start over
  // from rest.
  void sample(QPointF point, const QRectF& badge, double now);

  bool operator==(const FireDraft&) const = default;
};

}  // namespace kd
