#include "artwork/compositor/MaskClip.h"

#include "artwork/compositor/CompositeKernels.h"

namespace kd {

MaskClip::MaskClip(IconCanvas& canvas, const QImage* mask, const QRectF& bounds) {
  if (!mask) return;
  Q_ASSERT(mask->size() == canvas.image().size());
  target_ = &canvas.image();
  // A pixel of margin for the antialiased edges.
  area_ = canvas.canvasTransform().mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & canvas.image().rect();
  mask_ = mask->copy(area_);
  before_ = canvas.image().copy(area_);
}

MaskClip::MaskClip(QPainter& painter, const QImage& mask, const QRectF& maskRect) {
  target_ = dynamic_cast<QImage*>(painter.device());
  Q_ASSERT(target_ && mask.format() == QImage::Format_Grayscale8);
  if (!target_) return;
  // Everything outside the mask's rectangle is cut, so the whole picture is kept aside.
  area_ = target_->rect();
  mask_ = QImage(area_.size(), QImage::Format_Grayscale8);
  mask_.fill(0);
  {
    QPainter maskPainter(&mask_);
    maskPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    maskPainter.setWorldTransform(painter.combinedTransform());
    drawUpright(maskPainter, mask, maskRect);
  }
  before_ = target_->copy(area_);
}

MaskClip::~MaskClip() {
  if (target_ && !area_.isEmpty()) mixThroughMask(*target_, before_, mask_, area_.topLeft());
}

}  // namespace kd
