// The per-pixel passes of a thinking strip's frames: the tables made once per strip
// (per-pixel offsets, tint colours, the tracer's edge mask), the light mix of one frame
// over raw rows, and the trails and dots drawn over the icon's opaque pixels.
#pragma once

#include "artwork/records/Paints.h"
#include "live/ai/product/ThinkingAnimation.h"
#include "live/ai/strip/GlyphContours.h"

#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;

namespace kd {

// What one strip's frames share. Pixel positions are x = (column + 0.5) / side and
// y = (row + 0.5) / side, rows counted from the top.
struct StripTables {
  int side = 0;
  ThinkingAnimation animation = ThinkingAnimation::none;  // resolved: never the legacy tracer
  AnimationTint tint;
  std::vector<Contour> contours;
  std::vector<float> offsets;          // per pixel: the tide's, ripple's or radar's offset a
  std::vector<float> tints;            // red, green, blue (0…1) per pixel, or once for a solid tint
  std::vector<std::uint8_t> edgeMask;  // the continuous tracer's stroked contours; empty without them

  // Whether the frame mixes in light (only while thinking).
  bool mixesLight() const;
  // Whether trails or dots are drawn (only while thinking).
  bool drawsMarks() const;
  // The tint colour at pixel index i.
  const float* tintAt(std::size_t i) const { return tints.data() + (tints.size() == 3 ? 0 : 3 * i); }
};

StripTables makeStripTables(ThinkingAnimation animation, const AnimationTint& tint, int side,
                            std::vector<Contour> contours);

// Writes the light mix of `base` at phase p into `frame`: each colour channel becomes
// t·b_a·R + b·(1 − R), truncated, alpha kept. With `tracerLight` (same size) it also holds
// the light alone: alpha R·b_a, colour t·R·b_a. Without a light mix the frame is a copy.
// Requires: premultiplied ARGB32, side × side.
void mixLight(const QImage& base, QImage& frame, const StripTables& tables, double p, QImage* tracerLight = nullptr);

// Draws the classic tracer's trails or the orbit's dots at phase p, source-atop, through
// `painter` whose coordinates are the frame's pixels with y up.
void drawMarks(QPainter& painter, const StripTables& tables, double p);

}  // namespace kd
