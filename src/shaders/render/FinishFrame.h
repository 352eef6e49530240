// Everything one frame of a finish reads: the pictures bound to it and the values the
// shader view moves (time, pointer, wakes, snow strokes).
#pragma once

#include "shaders/ShaderEffect.h"
#include "shaders/render/FinishTextures.h"
#include "shaders/render/ShaderTexture.h"

#include <array>
#include <memory>
#include <vector>

namespace kd {

// A snow trail segment: from (x, y) to (x, y) in the unit square, then its age 0…1 and
// three lanes kept at 0.
struct SnowStroke {
  std::array<float, 4> endpoints{};
  std::array<float, 4> timing{};
  bool operator==(const SnowStroke&) const = default;
};

// Where no wake is: off the canvas.
inline constexpr std::array<float, 4> kNoWake{2, 2, 0, 0};

class FinishFieldsCache;

struct FinishFrame {
  ShaderEffect effect = ShaderEffect::gloss;
  float time = 0;
  float strength = 1;  // 0…1
  float pointerX = 0, pointerY = 0;
  // How much larger than the icon the target is: the icon fills its central 1 / scale.
  float canvasScale = 1;
  std::array<float, 4> wake = kNoWake;
  std::vector<SnowStroke> strokes;
  std::array<float, 4> glossFace{0, 0, 1, 1};

  std::shared_ptr<const ShaderTexture> input;     // texture 0
  std::shared_ptr<const ShaderTexture> reverse;   // texture 1
  std::shared_ptr<const ShaderTexture> material;  // texture 2
  std::shared_ptr<const MaterialTufts> tufts;
  // Where the finish's frame-to-frame constant values are kept; none: worked out per call.
  std::shared_ptr<FinishFieldsCache> fields;
};

// Renders rows first…end of one frame into `target`: the finish pass, then the tufts.
// Requires: premultiplied ARGB32 target; input, reverse and material set;
// 0 ≤ first ≤ end ≤ target height.
void renderFinishRows(QImage& target, const FinishFrame& frame, int first, int end);

}  // namespace kd
