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
  ~MaskClip();
  MaskClip(const MaskClip&) = delete;
  MaskClip& operator=(const MaskClip&) = delete;

 private:
  IconCanvas& canvas_;
  const QImage* mask_;
  QRect area_;  // pixels
  QImage before_;
};

}  // namespace kd
