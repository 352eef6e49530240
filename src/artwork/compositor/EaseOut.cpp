/*
 * Maps linear progress onto a Bézier curve that starts fast and settles gently, built on the first
 * call and then reused.
 */
#include "artwork/compositor/EaseOut.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>

namespace kd {

double easeOut(double progress) {
  static const QEasingCurve curve = [] {
    QEasingCurve made(QEasingCurve::BezierSpline);
    made.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return made;
  }();
  return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

}  // namespace kd
