// The finish pass as the finishes see it: what one pixel reads, and the table of finish
// functions by the effect's index. Internal to the renderer.
#pragma once

#include "shaders/render/FinishFrame.h"
#include "shaders/render/FinishMath.h"

namespace kd::finish {

struct Pass {
  const FinishFrame& frame;
  int inputLevel;      // the mip level that fits the icon's size in the target
  float pixel;         // one target pixel in icon units
  float targetHeight;  // in pixels

  // The input picture at (u, v) in icon units; transparent off the icon.
  Rgba input(float u, float v) const {
    if (u < 0 || u > 1 || v < 0 || v > 1) return {};
    return frame.input->sample(inputLevel, u, v);
  }
  Rgba reverse(float u, float v) const { return frame.reverse->sample(0, u, v); }
  Rgba material(float u, float v) const { return frame.material->sample(0, fract(u), fract(v)); }
  bool hasMaterial() const { return frame.material != frame.input; }
};

// One pixel: (u, v) in icon units (outside 0…1 where the canvas overflows the icon),
// (x, y) in the target's unit square, and the input picture there.
struct Pixel {
  float u, v, x, y;
  Rgba c;
};

using FinishFunction = Rgba (*)(const Pass&, const Pixel&);

// The finish of each effect index; the plain picture for an index without one.
FinishFunction finishFor(float index);

// Whether `effect` has a finish of its own yet (the others draw the plain picture).
bool hasOwnFinish(ShaderEffect effect);

// Lays the tufts of the frame over rows first…end of `target`.
void drawTufts(QImage& target, const Pass& pass, int first, int end);

}  // namespace kd::finish
