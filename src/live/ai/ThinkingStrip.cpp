/*
 * Turns a frame index into its sprite cell, flipping the row because y points up in the result.
 */
#include "live/ai/ThinkingStrip.h"

#include <algorithm>

namespace kd {

QRectF ThinkingStrip::contentsRect(int k) const {
  const int c = std::max(columns, 1), r = std::max(rows, 1);
  const int column = k % c, row = k / c;
  return {static_cast<double>(column) / c, static_cast<double>(r - 1 - row) / r, 1.0 / c, 1.0 / r};
}

}  // namespace kd
