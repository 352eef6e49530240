// The text styles of the artwork controls, derived from the widget's own font so they
// follow the desktop's font size: a caption is about three quarters of the body size, a
// callout twelve thirteenths of it, a headline is the body size in semibold.
#pragma once

#include <QFont>

namespace kd {

inline QFont scaledFont(QFont base, double scale) {
  if (base.pointSizeF() > 0) {
    base.setPointSizeF(base.pointSizeF() * scale);
  } else {
    base.setPixelSize(qRound(base.pixelSize() * scale));
  }
  return base;
}

inline QFont captionFont(const QFont& base) { return scaledFont(base, 10.0 / 13.0); }

// The size of secondary row labels and values, a little below the body size.
inline QFont calloutFont(const QFont& base) { return scaledFont(base, 12.0 / 13.0); }

inline QFont headlineFont(QFont base) {
  base.setWeight(QFont::DemiBold);
  return base;
}

}  // namespace kd
