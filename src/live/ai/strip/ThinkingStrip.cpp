/*
 * Finds and crops cells of a finished sheet, and lays out new ones. Playback goes from a time
 * through liveIndex to a cell number, then to pixels through nativeFrame or to a texture rectangle
 * through contentsRect.
 */
#include "live/ai/strip/ThinkingStrip.h"

#include <algorithm>
#include <cmath>

namespace kd {

// Multiplies before dividing so that the integer division keeps its precision: step 5 is cell 2 of
// 24, or cell 10 of 120.
QImage ThinkingStrip::frame(int step) const { return nativeFrame(step * frameCount / count); }

QImage ThinkingStrip::nativeFrame(int k) const {
  if (image.isNull() || columns < 1) return {};
  return image.copy((k % columns) * side, (k / columns) * side, side, side);
}

QRectF ThinkingStrip::contentsRect(int k) const {
  const int c = std::max(columns, 1), r = std::max(rows, 1);
  const int column = k % c, row = k / c;
  return {static_cast<double>(column) / c, static_cast<double>(r - 1 - row) / r, 1.0 / c, 1.0 / r};
}

int ThinkingStrip::liveIndex(double uptime) const {
  if (frameCount < 1 || !std::isfinite(uptime)) return 0;
  // fmod keeps the sign of a negative time; such a cell is clamped rather than read before the sheet.
  const auto k = static_cast<int>(frameCount * std::fmod(uptime, livePeriod) / livePeriod);
  return std::clamp(k, 0, frameCount - 1);
}

QImage ThinkingStrip::liveFrame(double uptime) const {
  if (frameCount <= 0 || side <= 0) return {};
  return nativeFrame(liveIndex(uptime));
}

StripGeometry stripGeometry(ThinkingStrip::Surface surface, bool water) {
  const int n = surface == ThinkingStrip::Surface::gallery         ? 24
                : surface == ThinkingStrip::Surface::live && water ? 120
                                                                   : 60;
  // The nearest square grid that fits: 24 frames take 5 × 5 cells, 60 take 8 × 8 and 120 take 11 ×
  // 11.
  const auto columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  return {static_cast<int>(surface), n, columns, (n + columns - 1) / columns};
}

}  // namespace kd
