// An immutable picture the finish pass samples: the uploaded input with its mip chain,
// a material, or a data texture (roof line, grain map) with one level. Shared between
// scenes, bitmaps and the workers rendering a frame, so replacing a scene's input only
// swaps a pointer while a worker may still read the old picture.
#pragma once

#include "shaders/render/FinishLanes.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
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
  Rgba sample(int level, float u, float v) const {
    const Raw& r = raw_[static_cast<std::size_t>(level)];
    const float fx = std::clamp(u * float(r.width) - 0.5f, 0.0f, float(r.width - 1));
    const float fy = std::clamp(v * float(r.height) - 0.5f, 0.0f, float(r.height - 1));
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, r.width - 1), y1 = std::min(y0 + 1, r.height - 1);
    const float tx = fx - float(x0), ty = fy - float(y0);
    const std::uint32_t* r0 = r.row(y0);
    const std::uint32_t* r1 = r.row(y1);
    const float w00 = (1 - tx) * (1 - ty), w01 = tx * (1 - ty), w10 = (1 - tx) * ty, w11 = tx * ty;
    const auto channel = [&](int shift) {
      const auto c = [shift](std::uint32_t p) { return float((p >> shift) & 0xff); };
      return (c(r0[x0]) * w00 + c(r0[x1]) * w01 + c(r1[x0]) * w10 + c(r1[x1]) * w11) * (1.0f / 255);
    };
    return {channel(16), channel(8), channel(0), channel(24)};
  }
  // `sample` at four points at once.
  finish::RgbaLanes sample(int level, finish::Floats u, finish::Floats v) const {
    using finish::Floats, finish::Ints, finish::Words;
    const Raw& r = raw_[static_cast<std::size_t>(level)];
    const auto clamp = [](Floats x, float high) {
      x = x < 0.0f ? Floats{} : x;
      return high < x ? Floats{} + high : x;
    };
    const Floats fx = clamp(u * float(r.width) - 0.5f, float(r.width - 1));
    const Floats fy = clamp(v * float(r.height) - 0.5f, float(r.height - 1));
    const Ints x0 = __builtin_convertvector(fx, Ints), y0 = __builtin_convertvector(fy, Ints);
    const Ints x1 = x0 + 1 < r.width - 1 ? x0 + 1 : Ints{} + (r.width - 1);
    const Ints y1 = y0 + 1 < r.height - 1 ? y0 + 1 : Ints{} + (r.height - 1);
    const Floats tx = fx - finish::toFloats(x0), ty = fy - finish::toFloats(y0);
    Words p00, p01, p10, p11;
    for (int i = 0; i < finish::kLanes; ++i) {
      const std::uint32_t* r0 = r.row(y0[i]);
      const std::uint32_t* r1 = r.row(y1[i]);
      p00[i] = r0[x0[i]], p01[i] = r0[x1[i]], p10[i] = r1[x0[i]], p11[i] = r1[x1[i]];
    }
    const Floats w00 = (1 - tx) * (1 - ty), w01 = tx * (1 - ty), w10 = (1 - tx) * ty, w11 = tx * ty;
    const auto channel = [&](int shift) {
      const auto c = [shift](Words p) { return finish::toFloats(Ints((p >> shift) & 0xff)); };
      return (c(p00) * w00 + c(p01) * w01 + c(p10) * w10 + c(p11) * w11) * (1.0f / 255);
    };
    return {channel(16), channel(8), channel(0), channel(24)};
  }
  // The texel at column x, row y of level 0 with edges clamped.
  Rgba texel(int x, int y) const;

 private:
  // A level's pixels as the hot loops read them.
  struct Raw {
    const uchar* bits;
    qsizetype stride;
    int width, height;
    const std::uint32_t* row(int y) const { return reinterpret_cast<const std::uint32_t*>(bits + stride * y); }
  };
  explicit ShaderTexture(std::vector<QImage> levels);
  std::vector<QImage> levels_;
  std::vector<Raw> raw_;
};

}  // namespace kd
