// What of a finish stays the same from frame to frame, worked out once per target size
// and pictures and kept with the scene: the input colour under each target pixel, the
// input's luminance for relief shading, and the values a finish computes per pixel from
// the pictures alone (normals, distance fields, noise of fixed coordinates). A frame then
// only adds what moves with time, pointer, wakes and strokes.
#pragma once

#include "shaders/render/FinishFrame.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace kd {

struct FinishFields {
  // What the fields were made from: a frame whose keys differ needs fields of its own.
  ShaderEffect effect = ShaderEffect::gloss;
  int width = 0, height = 0;
  float canvasScale = 1;
  std::array<float, 4> glossFace{};
  std::shared_ptr<const ShaderTexture> input, reverse, material;

  // The premultiplied luminance of the input at `luminanceLevel`, row by row.
  int luminanceLevel = 0, luminanceWidth = 0, luminanceHeight = 0;
  std::vector<float> luminance;
  // The input under each target pixel, row by row.
  std::vector<Rgba> colour;
  // Of each row, the columns from the first to the last pixel where the input shows
  // (alpha above 0); empty where none does.
  struct Span {
    int begin = 0, end = 0;
  };
  std::vector<Span> inputSpans;
  // The finish's own values, `count` per target pixel.
  int count = 0;
  std::vector<float> values;

  bool fits(const FinishFrame& frame, int targetWidth, int targetHeight) const;
  // The luminance bilinearly sampled at (u, v) in the unit square, as the input's own
  // sample would give it: luminance is linear in premultiplied channels.
  float luminanceAt(float u, float v) const {
    const float fx = std::clamp(u * float(luminanceWidth) - 0.5f, 0.0f, float(luminanceWidth - 1));
    const float fy = std::clamp(v * float(luminanceHeight) - 0.5f, 0.0f, float(luminanceHeight - 1));
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, luminanceWidth - 1), y1 = std::min(y0 + 1, luminanceHeight - 1);
    const float tx = fx - float(x0), ty = fy - float(y0);
    const auto stride = static_cast<std::size_t>(luminanceWidth);
    const float* r0 = &luminance[static_cast<std::size_t>(y0) * stride];
    const float* r1 = &luminance[static_cast<std::size_t>(y1) * stride];
    return (r0[x0] * (1 - tx) + r0[x1] * tx) * (1 - ty) + (r1[x0] * (1 - tx) + r1[x1] * tx) * ty;
  }
};

// Fields of `frame`'s finish for a target of width × height pixels.
std::shared_ptr<const FinishFields> makeFinishFields(const FinishFrame& frame, int width, int height);

// The fields of the last two target sizes or scales a scene drew at with its current
// pictures, shared with the frames in flight. The older is let go once `kOlderFieldsUnused`
// calls in a row have asked for the recent: a view that settled on one size (a Dock panel
// after its first, larger frame) keeps one set. Safe to use from any thread.
class FinishFieldsCache {
 public:
  static constexpr int kOlderFieldsUnused = 100;

  std::shared_ptr<const FinishFields> fieldsFor(const FinishFrame& frame, int width, int height);

 private:
  std::mutex mutex_;
  std::shared_ptr<const FinishFields> recent_, older_;
  int recentInARow_ = 0;
};

}  // namespace kd
