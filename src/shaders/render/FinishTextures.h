// What the finishes read of the artwork besides its picture, worked out once per scene on
// small rasters: the roof line (where the artwork's top edge lies, for fire, smoke and
// snow), the grain-direction map (which way wood and thread run in each colour region),
// the gloss face (the box of the opaque area) and the tufts of clouds and grass.
#pragma once

#include "shaders/ShaderEffect.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kd {

// Per column of a 192-pixel raster, two bytes: the row of the first pixel above alpha 154
// as round(row × 255 / 192), then 255; (0, 0) for a column without one.
struct RoofLine {
  static constexpr int kWidth = 192;
  std::array<std::uint8_t, kWidth * 2> texels{};
  bool operator==(const RoofLine&) const = default;
};

// 128 × 128 RGBA bytes, row 0 at the top: per pixel the grain angle θ of its colour region
// as (cos θ, sin θ) mapped to 0…255, the region's random value × 255, and 255.
struct GrainMap {
  static constexpr int kSide = 128;
  std::vector<std::uint8_t> texels;  // kSide × kSide × 4
};

// One tuft root: (x, y) in the unit square from the top left, a random number in 0…1 and
// the tuft's weight in 0…1. Four floats, as the tuft pass reads them.
struct TuftRoot {
  float x = 0, y = 0, random = 0, weight = 0;
  bool operator==(const TuftRoot&) const = default;
};

// The tufts of `clouds` and `grass`: never empty.
struct MaterialTufts {
  std::vector<TuftRoot> roots;
  int count() const { return static_cast<int>(roots.size()); }
};

// The roof line of `picture`; nothing when it cannot be rasterised.
std::optional<RoofLine> roofLine(const QImage& picture);

// The grain-direction map of `picture`; nothing when it cannot be rasterised.
std::optional<GrainMap> woodGrainMap(const QImage& picture);

// (x, y, width, height) in unit coordinates (y from the top) of the smallest box holding
// every pixel of alpha 128 or more in a 256-pixel raster; (0, 0, 1, 1) when there is none.
std::array<float, 4> glossFace(const QImage& picture);

// Tufts rooted on the opaque parts of `picture` for `clouds` and `grass`; nothing for
// every other finish, for a picture that cannot be rasterised or one without roots.
std::optional<MaterialTufts> materialTufts(ShaderEffect effect, const QImage& picture);

}  // namespace kd
