// An immutable picture the finish pass samples: the uploaded input with its mip chain,
// a material, or a data texture (roof line, grain map) with one level. Shared between
// scenes, bitmaps and the workers rendering a frame, so replacing a scene's input only
// swaps a pointer while a worker may still read the old picture.
#pragma once

#include <QImage>

#include <memory>
#include <vector>

namespace kd {

// A premultiplied colour in 0…1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

class ShaderTexture {
 public:
  // `picture` drawn smoothly over side × side pixels, then halved level by level down to
  // one pixel (2 × 2 box averages of premultiplied pixels). Nothing for a null picture
  // or a side below 1.
  static std::shared_ptr<const ShaderTexture> upload(const QImage& picture, int side);
  // One level holding `texels` as they are (data, not colour). Requires: ARGB32.
  static std::shared_ptr<const ShaderTexture> data(QImage texels);

  int width() const { return levels_.front().width(); }
  int height() const { return levels_.front().height(); }
  int levelCount() const { return static_cast<int>(levels_.size()); }
  const QImage& level(int index) const { return levels_[static_cast<std::size_t>(index)]; }
  // The smallest level at least `pixelsAcross` wide, so a picture drawn small neither
  // aliases nor reads far more texels than it shows.
  int levelFor(double pixelsAcross) const;

  // Bilinear sample of `level` at (u, v) in the unit square from the top left, edges
  // clamped. Requires: level inside the chain.
  Rgba sample(int level, float u, float v) const;
  // The texel at column x, row y of level 0 with edges clamped.
  Rgba texel(int x, int y) const;

 private:
  explicit ShaderTexture(std::vector<QImage> levels) : levels_(std::move(levels)) {}
  std::vector<QImage> levels_;
};

}  // namespace kd
