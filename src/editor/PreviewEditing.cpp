/*
 * Turns pointer positions on the preview into emblem edits. A press is tested against the corner
 * handles first and the emblem's region second, which fixes whether the drag resizes or moves.
 * Each later pointer position is worked out from that starting drag in preview points, then
 * converted to canvas units and stored as an offset from the emblem's home corner. The side must
 * be above zero wherever points are converted back to the canvas, since it is the divisor.
 */
#include "editor/PreviewEditing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kd {

namespace {

constexpr double kCanvas = 256;
constexpr double kHandleReach = 5;

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

QRectF regionToView(const QRectF& region, double side) {
  const double k = side / kCanvas;
  // The region's upper edge, y plus height, becomes the view's top. At side 216, a region at (150,
  // 40) sized 65 starts at (126.5625, 127.40625) and is 54.84375 wide.
  return {region.x() * k, side - (region.y() + region.height()) * k, region.width() * k, region.height() * k};
}

QPointF viewToRegion(QPointF point, double side) {
  return {point.x() * kCanvas / side, kCanvas - point.y() * kCanvas / side};
}

std::optional<QRectF> emblemFrame(const EditingContext& context) {
  if (!context.targets) return std::nullopt;
  const auto region = context.targets->rect("Emblem");
  if (!region) return std::nullopt;
  return regionToView(*region, context.side);
}

bool showsEmblemHandles(const EditingContext& context) {
  return context.side >= kEditingMinimumSide &&
         (context.emblemSelected || context.hover == "Emblem" || context.dragging);
}

std::optional<QPointF> emblemHandle(const EditingContext& context, QPointF point) {
  const auto frame = emblemFrame(context);
  if (!showsEmblemHandles(context) || !frame) return std::nullopt;
  const std::array corners = {frame->topLeft(), frame->topRight(), frame->bottomLeft(), frame->bottomRight()};
  const QPointF* nearest = &corners[0];
  for (const QPointF& corner : corners) {
    if (distance(corner, point) < distance(*nearest, point)) nearest = &corner;
  }
  if (distance(*nearest, point) > kHandleReach) return std::nullopt;
  return *nearest;
}

std::optional<std::string> sectionAt(const EditingContext& context, QPointF point) {
  // Handles come first because their reach extends beyond the emblem's own region.
  if (emblemHandle(context, point)) return "Emblem";
  if (!context.targets) return std::nullopt;
  return context.targets->section(point, context.side);
}

std::string sectionToOpen(std::string_view part) {
  if (part == "Weekly reset") return "Reset countdown";
  return std::string(part);
}

std::optional<EmblemDrag> beginEmblemDrag(const EditingContext& context, double emblemSize, QPointF start) {
  const auto frame = emblemFrame(context);
  if (context.side < kEditingMinimumSide || !frame) return std::nullopt;
  const std::optional<QPointF> corner = emblemHandle(context, start);
  // Reading the targets needs no null check here: a frame exists only when they do.
  if (!corner && context.targets->section(start, context.side) != "Emblem") return std::nullopt;
  return EmblemDrag{.rect = *frame, .length = emblemSize, .corner = corner};
}

EmblemEdit emblemDragResult(const EmblemDrag& drag, QPointF translation, double side, std::string_view corner) {
  const QPointF middle = drag.rect.center();
  const double length = drag.length;
  double size = length;
  QPointF centre = middle + translation;
  if (drag.corner) {
    // Mirroring the grabbed corner through the middle gives the opposite corner, which stays
    // fixed.
    const QPointF anchor = 2 * middle - *drag.corner;
    const QPointF diagonal = *drag.corner - anchor;
    const double dx = diagonal.x();
    const double dy = diagonal.y();
    // The pointer's movement is projected onto the diagonal, as a factor of the old size. On a
    // 54.84375-point square, (10, 10) gives about 1.18, and a move across the diagonal gives 1.
    const double projection = 1 + (translation.x() * dx + translation.y() * dy) / std::max(dx * dx + dy * dy, 0.001);
    // How far the diagonal may stretch before the grabbed corner meets the edge, as the same kind
    // of factor; the 0.001 floor avoids dividing by zero.
    const double limitX = (dx > 0 ? side - anchor.x() : anchor.x()) / std::max(std::abs(dx), 0.001);
    const double limitY = (dy > 0 ? side - anchor.y() : anchor.y()) / std::max(std::abs(dy), 0.001);
    size = std::clamp(std::min({projection, limitX, limitY}) * length, 16.0, 256.0);
    centre = anchor + diagonal * (size / length) * 0.5;
  }
  // Half the frame in canvas units at the new size: 54.84375 points at side 216 give 32.5.
  const double halfWidth = drag.rect.width() * 128 / side * size / length;
  const double halfHeight = drag.rect.height() * 128 / side * size / length;
  const double x = std::min(std::max(centre.x() * kCanvas / side, halfWidth), kCanvas - halfWidth);
  const double y = std::min(std::max(kCanvas - centre.y() * kCanvas / side, halfHeight), kCanvas - halfHeight);
  const double half = size / 2;
  // The home centre depends on the size, so a resize also shifts the stored offset. At size 65 it
  // is 186.5 for right or top and 69.5 for left or bottom.
  const double anchorX = corner.find("right") != std::string_view::npos ? 219 - half : 37 + half;
  const double anchorY = corner.find("Top") != std::string_view::npos ? 219 - half : 37 + half;
  return {.size = size, .x = x - anchorX, .y = y - anchorY};
}

}  // namespace kd
