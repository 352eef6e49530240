// Posing a foliage sprig on the large preview: where its rotation and corner handles sit,
// and its new placement for a drag, computed from the pose the drag began with. Points
// are in the preview's space (`side` points square, y down) unless said otherwise; sprig
// placements live in the decorations' 100-unit space (y up).
#pragma once

#include "decorations/DressUp.h"

#include <QPointF>

#include <vector>

namespace kd {

enum class SprigGrip { resize, move, rotate };

struct SprigHandle {
  SprigGrip grip = SprigGrip::move;
  QPointF corner;  // the grabbed corner in decoration space, for a resize
};

// The view point of a pose's centre.
QPointF sprigCentre(const SprigPlacement& pose, double side);
// The rotation handle: 22 % of the side from the centre, along the sprig's up direction,
// kept 7 points inside the preview.
QPointF sprigRotationHandle(const SprigPlacement& pose, double side);
// One handle per box corner (decoration space), pulled in along its ray from `centre`
// (view) where it would come closer than 4 points to the preview's edge.
std::vector<QPointF> sprigResizeHandles(const std::vector<QPointF>& corners, QPointF centre, double side);

// The placement after the pointer moved by `translation` from `start` (both view). A move
// keeps the centre within 10…90, a rotation wraps its angle into (−π, π], a resize keeps
// the scale within 0.15…2 and always sets it.
SprigPlacement sprigDragResult(const SprigPlacement& pose, const SprigHandle& handle, QPointF start,
                               QPointF translation, double side);

}  // namespace kd
