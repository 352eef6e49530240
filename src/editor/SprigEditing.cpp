/*
 * Converts between the preview's points, where y runs down, and the 100-unit decoration space,
 * where y runs up, to place a sprig's handles and turn a drag into a placement. No state is kept
 * between calls, so a drag passes its starting pose and the whole translation each time, not the
 * last step.
 */
#include "editor/SprigEditing.h"

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

constexpr double kUnits = 100;

QPointF toDecoration(QPointF point, double side) {
  return {point.x() * kUnits / side, kUnits - point.y() * kUnits / side};
}

double direction(QPointF v) { return std::atan2(v.y(), v.x()); }

}  // namespace

QPointF sprigCentre(const SprigPlacement& pose, double side) {
  return {side * pose.center.x() / kUnits, side * (kUnits - pose.center.y()) / kUnits};
}

QPointF sprigRotationHandle(const SprigPlacement& pose, double side) {
  const QPointF centre = sprigCentre(pose, side);
  const double reach = 0.22 * side;
  return {std::clamp(centre.x() - std::sin(pose.angle) * reach, 7.0, side - 7),
          std::clamp(centre.y() - std::cos(pose.angle) * reach, 7.0, side - 7)};
}

std::vector<QPointF> sprigResizeHandles(const std::vector<QPointF>& corners, QPointF centre, double side) {
  std::vector<QPointF> handles;
  handles.reserve(corners.size());
  for (const QPointF& corner : corners) {
    const QPointF v(side * corner.x() / kUnits - centre.x(), side * (kUnits - corner.y()) / kUnits - centre.y());
    // The share of the ray that fits before the edge; the 0.001 floor keeps a corner straight
    // above or beside the centre from dividing by zero.
    const double fx = (v.x() >= 0 ? side - 4 - centre.x() : centre.x() - 4) / std::max(std::abs(v.x()), 0.001);
    const double fy = (v.y() >= 0 ? side - 4 - centre.y() : centre.y() - 4) / std::max(std::abs(v.y()), 0.001);
    handles.push_back(centre + v * std::min({1.0, fx, fy}));
  }
  return handles;
}

SprigPlacement sprigDragResult(const SprigPlacement& pose, const SprigHandle& handle, QPointF start,
                               QPointF translation, double side) {
  SprigPlacement placed = pose;
  const QPointF c = pose.center;
  switch (handle.grip) {
    case SprigGrip::move:
      placed.center = {std::clamp(c.x() + translation.x() * kUnits / side, 10.0, 90.0),
                       std::clamp(c.y() - translation.y() * kUnits / side, 10.0, 90.0)};
      break;
    case SprigGrip::rotate: {
      const QPointF s = toDecoration(start, side);
      const QPointF l = toDecoration(start + translation, side);
      const double angle = pose.angle + direction(l - c) - direction(s - c);
      // Adding two directions can leave the half-turn range; taking the angle back from its sine
      // and cosine wraps it.
      placed.angle = std::atan2(std::sin(angle), std::cos(angle));
      break;
    }
    case SprigGrip::resize: {
      const QPointF w = handle.corner - c;
      // The minus flips the pointer's y to match `w`, making this the drag's dot product with the
      // corner's ray. With w (20, 20), a drag of (43.2, -43.2) at side 216 gives 800, and 800 /
      // 800 makes the factor 2.
      const double along = (translation.x() * w.x() - translation.y() * w.y()) * kUnits / side;
      const double factor = 1 + along / std::max(w.x() * w.x() + w.y() * w.y(), 0.001);
      placed.scale = std::clamp(pose.magnification() * factor, 0.15, 2.0);
      break;
    }
  }
  return placed;
}

}  // namespace kd
