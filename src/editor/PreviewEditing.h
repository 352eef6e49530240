// Editing the icon on the large preview: which part lies under the pointer, the emblem's
// corner handles, and the emblem's new size and offsets for a drag. Points are in the
// preview's own space (`side` points square, origin top left, y down); the targets and
// the stored offsets are in the 256-unit canvas (origin bottom left, y up).
#pragma once

#include "artwork/compositor/PreviewTargets.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <string>
#include <string_view>

namespace kd {

// Handles and the grid show only on previews at least this wide.
inline constexpr double kEditingMinimumSide = 100;

// An emblem drag as it began: the emblem's frame, its size and the corner grabbed (none
// for a move). Each change is computed from these, so a long drag never drifts.
struct EmblemDrag {
  QRectF rect;
  double length = 0;
  std::optional<QPointF> corner;
};

// A region of the canvas in the preview's space, and a point of the preview on the canvas.
QRectF regionToView(const QRectF& region, double side);
QPointF viewToRegion(QPointF point, double side);

// What the preview's editing reads besides the pointer.
struct EditingContext {
  const PreviewTargets* targets = nullptr;
  double side = 0;
  bool emblemSelected = false;       // the Emblem section was opened last
  std::optional<std::string> hover;  // the part under the pointer
  bool dragging = false;             // an emblem drag runs
};

// The emblem's frame in the preview; none without an emblem.
std::optional<QRectF> emblemFrame(const EditingContext& context);
// Whether the emblem's frame and corner handles show.
bool showsEmblemHandles(const EditingContext& context);
// The emblem corner within 5 points of `point` (the nearest; on a tie the first of top
// left, top right, bottom left, bottom right); none without handles.
std::optional<QPointF> emblemHandle(const EditingContext& context, QPointF point);
// The part under `point`: "Emblem" on a corner handle, else the part the targets hold there.
std::optional<std::string> sectionAt(const EditingContext& context, QPointF point);
// The inspector section a click on a part opens.
std::string sectionToOpen(std::string_view part);

// The drag that a press at `start` begins: on a corner handle a resize, in the Emblem
// region a move; none elsewhere or on a preview too small for handles.
std::optional<EmblemDrag> beginEmblemDrag(const EditingContext& context, double emblemSize, QPointF start);

struct EmblemEdit {
  double size = 0;
  double x = 0;  // emblemX
  double y = 0;  // emblemY
  bool operator==(const EmblemEdit&) const = default;
};
// The emblem after moving the pointer by `translation` since the drag began. A resize keeps
// the opposite corner in place, stays within 16…256 and never pushes the grabbed corner past
// the preview's edge; the emblem stays inside the canvas. `corner` is the style's
// emblemCorner ("Bottom right", "Top left", ...).
EmblemEdit emblemDragResult(const EmblemDrag& drag, QPointF translation, double side, std::string_view corner);

}  // namespace kd
