/*
 * Decides whether a usage label shows, first working out interaction from selection or pointer and
 * then weighing it against the visibility setting.
 */
#include "artwork/records/UsageDisplay.h"

namespace kd {

bool isInteracting(const QRectF& frame, const QPointF& pointer, std::optional<bool> selected) {
  if (selected) return *selected;
  // Normalising turns negative widths or heights into positive ones, which isEmpty() would
  // otherwise reject.
  const QRectF r = frame.normalized();
  return !r.isEmpty() && pointer.x() >= r.left() && pointer.x() < r.right() && pointer.y() >= r.top() &&
         pointer.y() < r.bottom();
}

bool reveals(UsageVisibility visibility, bool interacting, bool thresholdMet) {
  switch (visibility) {
    case UsageVisibility::always:
      return true;
    case UsageVisibility::hover:
      return interacting;
    case UsageVisibility::threshold:
      return thresholdMet || interacting;
    case UsageVisibility::never:
      break;
  }
  return false;
}

}  // namespace kd
