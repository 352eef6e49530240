// A thinking animation rendered as a sprite sheet: frameCount cells of side × side
// pixels laid out in rows of `columns`, the first cell at the top left, one cycle of
// livePeriod seconds. The sheet is 8-bit RGBA with premultiplied alpha, sRGB; the cells
// after the last frame stay transparent. Every player relies on this layout.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace kd {

struct ThinkingStrip {
  // The side of one frame in pixels.
  enum class Surface { gallery = 144, live = 384, editor = 512 };
  // Steps of the fixed playback cycle that frame() counts in.
  static constexpr int count = 60;
  static constexpr double livePeriod = 2;

  QImage image;
  int side = 0;
  int columns = 1;
  int rows = 1;
  int frameCount = 0;

  // The frame for step i of the fixed 60-step cycle: cell i × frameCount / 60.
  QImage frame(int step) const;
  // Cell k cropped from the sheet. Requires: 0 ≤ k < frameCount.
  QImage nativeFrame(int k) const;
  // Cell k as a rectangle of the unit square with y up, for sprite playback:
  // (column / columns, (rows − 1 − row) / rows, 1 / columns, 1 / rows) with column = k mod
  // columns and row = k / columns. A count of columns or rows below 1 counts as 1.
  QRectF contentsRect(int k) const;
  // The cell shown at `uptime` seconds: trunc(frameCount × fmod(uptime, 2) / 2), so every
  // player of a strip is at the same phase; 0 for a non-finite time or an empty strip.
  int liveIndex(double uptime) const;
  // Cell liveIndex(uptime) cropped from the sheet; null for an empty strip.
  QImage liveFrame(double uptime) const;
};

// The layout of a surface's sheet: water mode doubles the live surface's frames.
struct StripGeometry {
  int side = 0;
  int frameCount = 0;
  int columns = 1;
  int rows = 1;

  QSize sheetSize() const { return {side * columns, side * rows}; }
};
StripGeometry stripGeometry(ThinkingStrip::Surface surface, bool water);

}  // namespace kd
