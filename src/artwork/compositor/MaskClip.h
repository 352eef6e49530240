// Clips whatever is drawn on a canvas while a MaskClip lives to a soft grey mask: white
// keeps the drawing, black keeps what was there before, grey mixes the two.
#pragma once

#include "artwork/compositor/IconCanvas.h"

namespace kd {

class MaskClip {
 public:
  // Clips drawing inside `bounds` (canvas units); without a mask nothing is clipped.
  // Requires: the mask is Grayscale8 of the canvas's side; nothing is drawn outside `bounds`.
  MaskClip(IconCanvas& canvas, const QImage* mask, const QRectF& bounds);
  // Clips what `painter` draws to `mask` laid upright over `maskRect` (painter units, y up);
  // outside that rectangle nothing drawn is kept.
  // Requires: the painter paints on a premultiplied ARGB32 QImage; the mask is Grayscale8.
  MaskClip(QPainter& painter, const QImage& mask, const QRectF& maskRect);
  ~MaskClip();
  MaskClip(const MaskClip&) = delete;
  MaskClip& operator=(const MaskClip&) = delete;

 private:
  QImage* target_ = nullptr;
  QImage mask_;  // the mask over `area_`
  QRect area_;   // pixels
  QImage before_;
};

}  // namespace kd
