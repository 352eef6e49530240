/*
 * Turns the time since an arrival into an opacity and a drop, and tells when the ease is over.
 */
#include "editor/ArrivalPulse.h"

#include <QEasingCurve>

#include <algorithm>

namespace kd {

ArrivalDip arrivalDip(std::optional<double> elapsed) {
  if (!elapsed) return {};
  // At 0.166 s progress is 0.5, eased 0.875, so opacity is 0.93125 and drop 0.5.
  const double progress = std::clamp((*elapsed - kArrivalHold) / kArrivalEase, 0.0, 1.0);
  const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
  return {.opacity = kArrivalOpacity + (1 - kArrivalOpacity) * eased, .drop = kArrivalDrop * (1 - eased)};
}

bool arrivalSettled(double elapsed) { return elapsed >= kArrivalHold + kArrivalEase; }

}  // namespace kd
