// The finish pass as the finishes see it: what one pixel reads, and the table of finish
// functions by the effect's index. Internal to the renderer.
#pragma once

#include "shaders/render/FinishFields.h"
#include "shaders/render/FinishFrame.h"
#include "shaders/render/FinishLanes.h"
#include "shaders/render/FinishMath.h"

#include <array>
#include <vector>

namespace kd::finish {

// Where a finish draws: over the whole canvas, or only where the input is (its alpha is
// the input's, so a transparent input pixel stays transparent and is not shaded at all).
enum class Reach { canvas, input };

struct Pass {
  const FinishFrame& frame;
  int inputLevel;      // the mip level that fits the icon's size in the target
  float pixel;         // one target pixel in icon units
  float targetHeight;  // in pixels
  const FinishFields& fields;
  Reach reach = Reach::canvas;  // the finish's
  // The finish's values of this frame shared by every pixel (see `Finish::frame`).
  std::array<float, 24> shared{};

  // The input picture at (u, v) in icon units; transparent off the icon.
  Rgba input(float u, float v) const {
    if (u < 0 || u > 1 || v < 0 || v > 1) return {};
    return frame.input->sample(inputLevel, u, v);
  }
  // `input` at four points.
  RgbaLanes input(Floats u, Floats v) const {
    RgbaLanes c = frame.input->sample(inputLevel, u, v);
    const Ints off = (u < 0.0f) | (u > 1.0f) | (v < 0.0f) | (v > 1.0f);
    for (Floats* channel : {&c.r, &c.g, &c.b, &c.a}) *channel = off ? Floats{} : *channel;
    return c;
  }
  // The input at a coarser level `level` (a blurred picture), transparent off the icon.
  Rgba inputAt(int level, float u, float v) const {
    if (u < 0 || u > 1 || v < 0 || v > 1) return {};
    return frame.input->sample(std::min(level, frame.input->levelCount() - 1), u, v);
  }
  // The level about `pixels` across.
  int levelAcross(double pixels) const { return frame.input->levelFor(pixels); }
  Rgba reverse(float u, float v) const { return frame.reverse->sample(0, u, v); }
  Rgba material(float u, float v) const { return frame.material->sample(0, fract(u), fract(v)); }
  bool hasMaterial() const { return frame.material != frame.input; }
};

// How far past a row's end a row hook may write.
inline constexpr int kRowPadding = 8;

// One pixel: (u, v) in icon units (outside 0…1 where the canvas overflows the icon),
// (x, y) in the target's unit square, the input picture there, and the finish's values
// that do not move (in the fields).
struct Pixel {
  float u, v, x, y;
  Rgba c;
  const float* fixed = nullptr;
  const float* moving = nullptr;  // the finish's values of this frame, if it has a row hook
};

using FinishFunction = Rgba (*)(const Pass&, const Pixel&);
// Works out a pixel's values that do not move from frame to frame into `fixed`.
using PrepareFunction = void (*)(const Pass&, const Pixel&, float* fixed);
// Works out the values of a frame that every pixel shares into `shared`.
using FrameFunction = void (*)(const FinishFrame&, std::array<float, 24>& shared);

// Works out the values of row y that move with the frame into `moving`, `count` a
// pixel, the whole row at once so that it can go several pixels at a time. It may write
// past the row's end up to a whole number of lanes.
using MovingFunction = void (*)(const Pass&, int y, float* moving);

// A finish: its per-pixel function and, for one with values that do not move, how to
// work out the `count` values of a pixel once for the fields.
// Shades row y of the target into `row` at `strength` (0…1).
using RowFunction = void (*)(const Pass&, int y, std::uint32_t* row, float strength);
struct Finish {
  FinishFunction shade;
  RowFunction row;
  PrepareFunction prepare = nullptr;
  int count = 0;
  FrameFunction frame = nullptr;
  Reach reach = Reach::canvas;
};

// The pixel at column x, row y of a width × height target at canvas scale `scale`.
inline Pixel pixelAt(int x, int y, int width, int height, float scale) {
  const float tx = (float(x) + 0.5f) / float(width), ty = (float(y) + 0.5f) / float(height);
  return {(tx - 0.5f) * scale + 0.5f, (ty - 0.5f) * scale + 0.5f, tx, ty, {}};
}
// Calls `shade(x, u, v)` for the pixels x…x+3 of row y across the whole row (the last
// lanes past its end), (u, v) of each as `pixelAt` gives them. A finish drawn only where
// the input shows needs no values outside the row's span of such pixels: only that span.
template <typename Shade>
void forRowLanes(const Pass& pass, int y, Shade shade) {
  const int width = pass.fields.width;
  const float scale = std::max(pass.fields.canvasScale, 0.01f);
  const float ty = (float(y) + 0.5f) / float(pass.fields.height);
  const float v = (ty - 0.5f) * scale + 0.5f;
  const FinishFields::Span span =
      pass.reach == Reach::input ? pass.fields.inputSpans[static_cast<std::size_t>(y)] : FinishFields::Span{0, width};
  for (int x = span.begin; x < span.end; x += kLanes) shade(x, (centres(x) / float(width) - 0.5f) * scale + 0.5f, v);
}
// Stores `lanes` as value k of the pixels x…x+3, `count` values a pixel.
inline void store(float* values, int x, int count, int k, Floats lanes) {
  for (int i = 0; i < kLanes; ++i) values[(x + i) * count + k] = lanes[i];
}

// Value k of the fixed values of pixels x…x+3 of row y; nothing past the row's end.
inline Floats fixedLanes(const Pass& pass, int x, int y, int k) {
  const int count = pass.fields.count, width = pass.fields.width;
  const float* row = pass.fields.values.data() + static_cast<std::ptrdiff_t>(y) * width * count;
  Floats lanes{};
  for (int i = 0; i < kLanes && x + i < width; ++i) lanes[i] = row[(x + i) * count + k];
  return lanes;
}

// How the finish sees `frame` drawn into a width × height target.
Pass passFor(const FinishFrame& frame, int width, int height, const FinishFields& fields);

// A finished colour as a premultiplied pixel: no channel above alpha.
inline std::uint32_t pack(const Rgba& c) {
  const float a = clamp01(c.a);
  // Rounded half up; v is never negative here.
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::floor(v * 255 + 0.5f)); };
  const auto channel = [&](float v) { return byte(std::clamp(v, 0.0f, a)); };
  return (byte(a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// `pack` of four colours, by the same operations lane by lane.
inline Words pack(const RgbaLanes& c) {
  const Floats a = clamp01(c.a);
  // Rounded half up; v is never negative here, so truncation rounds as floor would.
  const auto byte = [](Floats v) { return Words(__builtin_convertvector(v * 255 + 0.5f, Ints)); };
  const auto channel = [&](Floats v) {
    v = v < 0.0f ? Floats{} : v;
    return byte(a < v ? a : v);
  };
  return (byte(a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}
// `mix` of four colours.
inline RgbaLanes mix(const RgbaLanes& a, const RgbaLanes& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The row loop of the finish `shade`, made once per finish so that the finish is inlined.
template <FinishFunction shade, Reach reach, MovingFunction moving = nullptr, int movingCount = 0>
KD_FINISH_LANES void shadeRow(const Pass& pass, int y, std::uint32_t* row, float strength) {
  const FinishFields& fields = pass.fields;
  const int width = fields.width, height = fields.height;
  // The row's moving values, kept per thread so that rows allocate nothing.
  thread_local std::vector<float> movingValues;
  if constexpr (moving != nullptr) {
    movingValues.resize(static_cast<std::size_t>(width + kRowPadding) * std::size_t{movingCount});
    moving(pass, y, movingValues.data());
  }
  const float scale = std::max(fields.canvasScale, 0.01f);
  const auto count = static_cast<std::size_t>(fields.count);
  const auto start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  const Rgba* colour = &fields.colour[start];
  const float* fixed = fields.values.data() + start * count;
  for (int x = 0; x < width; ++x, fixed += count) {
    if (reach == Reach::input && colour[x].a <= 0) {
      row[x] = 0;
      continue;
    }
    Pixel p = pixelAt(x, y, width, height, scale);
    p.c = colour[x];
    p.fixed = fixed;
    if constexpr (moving != nullptr) p.moving = &movingValues[static_cast<std::size_t>(x) * std::size_t{movingCount}];
    if (strength >= 1) {
      row[x] = pack(shade(pass, p));
    } else {
      row[x] = pack(mix(p.c, strength > 0 ? shade(pass, p) : p.c, strength));
    }
  }
}

// A finish whose values that do not move are worked out by `prepare`, `count` a pixel,
// and whose values shared by a frame by `frame`.
template <FinishFunction shade, Reach reach = Reach::canvas>
constexpr Finish finishOf(PrepareFunction prepare = nullptr, int count = 0, FrameFunction frame = nullptr) {
  return {shade, &shadeRow<shade, reach>, prepare, count, frame, reach};
}
// A finish as above whose values of the frame are worked out a row at a time by
// `moving`, `movingCount` a pixel.
template <FinishFunction shade, Reach reach, MovingFunction moving, int movingCount>
constexpr Finish finishWithRows(PrepareFunction prepare = nullptr, int count = 0, FrameFunction frame = nullptr) {
  return {shade, &shadeRow<shade, reach, moving, movingCount>, prepare, count, frame, reach};
}

// Shared by the finish files.
inline float unpremultiplied(float channel, float alpha) { return alpha > 0 ? channel / alpha : 0; }
// The luminance of the input there, premultiplied, for relief shading.
inline float lumAt(const Pass& pass, float u, float v) {
  if (u < 0 || u > 1 || v < 0 || v > 1) return 0;
  return pass.fields.luminanceAt(u, v);
}
// A relief slope from the artwork's shading, lit from the direction (cos, sin), `reach`
// pixels wide.
inline float relief(const Pass& pass, const Pixel& p, float cos, float sin, float reach) {
  const float d = pass.pixel * reach;
  const float dx = cos * d, dy = sin * d;
  return lumAt(pass, p.u - dx, p.v - dy) - lumAt(pass, p.u + dx, p.v + dy);
}
// As above, lit from angle `light`.
inline float relief(const Pass& pass, const Pixel& p, float light, float reach) {
  return relief(pass, p, std::cos(light), std::sin(light), reach);
}
// A light that moves with the frame: the cosine and sine of its angle, kept as the frame's
// first two shared values for `relief`.
inline void lightFrom(float angle, std::array<float, 24>& shared) {
  shared[0] = std::cos(angle), shared[1] = std::sin(angle);
}
inline float relief(const Pass& pass, const Pixel& p, const std::array<float, 24>& light, float reach) {
  return relief(pass, p, light[0], light[1], reach);
}

// `lumAt` at four points of one row, by the same operations as one point.
inline Floats lumAt(const Pass& pass, Floats u, float v) {
  const FinishFields& f = pass.fields;
  if (v < 0 || v > 1) return Floats{};
  const float fy = std::clamp(v * float(f.luminanceHeight) - 0.5f, 0.0f, float(f.luminanceHeight - 1));
  const int y0 = int(fy), y1 = std::min(y0 + 1, f.luminanceHeight - 1);
  const float ty = fy - float(y0);
  const auto stride = static_cast<std::size_t>(f.luminanceWidth);
  const float* r0 = &f.luminance[static_cast<std::size_t>(y0) * stride];
  const float* r1 = &f.luminance[static_cast<std::size_t>(y1) * stride];
  const float last = float(f.luminanceWidth - 1);
  Floats fx = u * float(f.luminanceWidth) - 0.5f;
  fx = fx < 0.0f ? Floats{} : fx;
  fx = last < fx ? Floats{} + last : fx;
  const Ints x0 = __builtin_convertvector(fx, Ints);
  const Ints x1 = x0 + 1 < f.luminanceWidth - 1 ? x0 + 1 : Ints{} + (f.luminanceWidth - 1);
  const Floats tx = fx - toFloats(x0);
  Floats a, b, c, d;
  for (int i = 0; i < kLanes; ++i) {
    const auto i0 = static_cast<std::size_t>(x0[i]), i1 = static_cast<std::size_t>(x1[i]);
    a[i] = r0[i0], b[i] = r0[i1], c[i] = r1[i0], d[i] = r1[i1];
  }
  const Floats l = (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
  return ((u < 0.0f) | (u > 1.0f)) ? Floats{} : l;
}
// `relief` over row y, lit from the direction (cos, sin), into value k of `moving`,
// `count` values a pixel.
inline void reliefRow(const Pass& pass, int y, float cos, float sin, float reach, float* moving, int count, int k) {
  const float d = pass.pixel * reach;
  const float dx = cos * d, dy = sin * d;
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    store(moving, x, count, k, lumAt(pass, u - dx, v - dy) - lumAt(pass, u + dx, v + dy));
  });
}

// The finishes of the surface materials and of the devices and lamps.
extern const Finish printPaper, brass, stone, embroidery, cutPaper, plastic, ceramic, leather, lightLeather, glass,
    lenticular, classic, stainedGlass, pins, flip, insert, lavaLamp, lavaFlow;

// The finish of each effect index; the plain picture for an index without one.
const Finish& finishFor(float index);

// Whether `effect` has a finish of its own yet (the others draw the plain picture).
bool hasOwnFinish(ShaderEffect effect);

// Lays the tufts of the frame over rows first…end of `target`.
void drawTufts(QImage& target, const Pass& pass, int first, int end);

}  // namespace kd::finish
