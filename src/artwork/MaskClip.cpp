/*
 * Copies the canvas when constructed and, when destroyed, clips what was drawn since to the mask,
 * which must live until then; a null mask disables both steps.
 */
#include "artwork/MaskClip.h"

#include "artwork/CompositeKernels.h"

namespace kd {

MaskClip::MaskClip(IconCanvas& canvas, const QImage* mask) : canvas_(canvas), mask_(mask) {
  if (!mask_) return;
  Q_ASSERT(mask_->size() == canvas.image().size());
  before_ = canvas.image().copy();
}

MaskClip::~MaskClip() {
  if (mask_) mixThroughMask(canvas_.image(), before_, *mask_);
}

}  // namespace kd
