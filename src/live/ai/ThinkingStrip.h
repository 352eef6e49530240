// A thinking animation rendered as a sprite sheet: frameCount cells of side × side
// pixels laid out in rows of `columns`, the first cell at the top left.
#pragma once

#include <QImage>
#include <QRectF>

namespace kd {

struct ThinkingStrip {
  QImage image;
  int side = 0;
  int columns = 1;
  int rows = 1;
  int frameCount = 0;

  // Cell k as a rectangle of the unit square with y up, for sprite playback:
  // (column / columns, (rows − 1 − row) / rows, 1 / columns, 1 / rows) with column = k mod
  // columns and row = k / columns. A count of columns or rows below 1 counts as 1.
  QRectF contentsRect(int k) const;
};

}  // namespace kd
