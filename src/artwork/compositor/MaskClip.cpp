#include "artwork/compositor/MaskClip.h"

#include "artwork/compositor/CompositeKernels.h"

namespace kd {

MaskClip::MaskClip(IconCanvas& canvas, const QImage* mask, const QRectF& bounds) : canvas_(canvas), mask_(mask) {
  if (!mask_) return;
  Q_ASSERT(mask_->size() == canvas.image().size());
  // A pixel of margin for the antialiased edges.
  area_ = canvas.canvasTransform().mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & canvas.image().rect();
  before_ = canvas.image().copy(area_);
}

MaskClip::~MaskClip() {
  if (mask_ && !area_.isEmpty()) mixThroughMask(canvas_.image(), before_, mask_->copy(area_), area_.topLeft());
}

}  // namespace kd
