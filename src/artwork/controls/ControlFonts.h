// The text styles of the artwork controls, derived from the widget's own font so they
// follow the desktop's font size: a caption is about three quarters of the body size,
// a headline is the body size in semibold.
#pragma once

#include <QFont>

namespace kd {

inline QFont captionFont(QFont base) {
  constexpr double kScale = 10.0 / 13.0;
  if (base.pointSizeF() > 0) {
    base.setPointSizeF(base.pointSizeF() * kScale);
  } else {
    base.setPixelSize(qRound(base.pixelSize() * kScale));
  }
  return base;
}

inline QFont headlineFont(QFont base) {
  base.setWeight(QFont::DemiBold);
  return base;
}

}  // namespace kd
