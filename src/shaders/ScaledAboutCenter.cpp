/*
 * Scales a rectangle by moving opposite edges equally, which keeps the centre.
 */
#include "shaders/ScaledAboutCenter.h"

namespace kd {

QRectF scaledAboutCenter(const QRectF& rect, double factor) {
  // Negative when growing: width 10 at factor 2 gives -5, so both sides move outwards by 5.
  const double dx = rect.width() * (1 - factor) / 2;
  const double dy = rect.height() * (1 - factor) / 2;
  return rect.adjusted(dx, dy, -dx, -dy);
}

}  // namespace kd
