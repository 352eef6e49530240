// The tuft pass: blades of grass (a strip of four pairs of points, eight vertices) and
// puffs of cloud (one quad, four vertices), one per root, laid premultiplied "over" in
// the roots' order.
#include "shaders/render/FinishPass.h"

#include <cstring>

namespace kd::finish {

namespace {

struct Point {
  float x, y;
};

// Eight pixels at a time: a blade's row mostly fits one group of eight where it took two
// of four, and a puff's row half as many. Each lane goes through the same operations as
// one pixel would, as in the finishes' four-wide lanes.
constexpr int kWide = 8;
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));
using Words8 = std::uint32_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline Floats8 clamp01(Floats8 v) {
  v = v < 0.0f ? Floats8{} : v;
  return v > 1.0f ? Floats8{} + 1.0f : v;
}
[[gnu::always_inline]] inline Floats8 squareRoot(Floats8 v) {
  for (int i = 0; i < kWide; ++i) v[i] = std::sqrt(v[i]);
  return v;
}
[[gnu::always_inline]] inline bool anyLane(Ints8 v) {
  std::uint64_t words[4];
  std::memcpy(words, &v, sizeof words);
  return (words[0] | words[1] | words[2] | words[3]) != 0;
}
// The centres of pixels x…x+7 of a row.
[[gnu::always_inline]] inline Floats8 centres8(int x) {
  return __builtin_convertvector(Ints8{0, 1, 2, 3, 4, 5, 6, 7} + x, Floats8) + 0.5f;
}

// Premultiplied colours laid "over" eight pixels, rounded half up to bytes. Every sum is
// non-negative, so truncation rounds as floor would. With a colour no greater than its
// alpha laid over a pixel whose channels are no greater than its alpha, no channel can
// rise above the alpha, nor the alpha above 255.5 before rounding down: rounding keeps
// the order of sums and products, so that holds of the floats as well.
[[gnu::always_inline]] inline Words8 blend(Words8 pixel, Floats8 r, Floats8 g, Floats8 b, Floats8 a) {
  const Floats8 k = 1 - a;
  const auto channel = [&](int shift, Floats8 add) __attribute__((always_inline)) {
    const Floats8 v = __builtin_convertvector(Ints8((pixel >> shift) & 0xff), Floats8) * k + add * 255 + 0.5f;
    return Words8(__builtin_convertvector(v, Ints8));
  };
  return (channel(24, a) << 24) | (channel(16, r) << 16) | (channel(8, g) << 8) | channel(0, b);
}

// Shades the pixels from start to at least stop of `row`, eight at a time: `shade(x,
// pixels)` returns the new pixels x…x+7 and the lanes it painted; the others keep their
// pixel. Groups of eight are read and written whole, so the last may reach past stop (its
// pixels there are shaded as any other); only one cut short by the row's end, `columns`,
// goes pixel by pixel.
template <typename Shade>
[[gnu::always_inline]] inline void shadeColumns(std::uint32_t* row, int start, int stop, int columns, Shade shade) {
  int x = start;
  for (; x < stop && x + kWide <= columns; x += kWide) {
    Words8 old;
    std::memcpy(&old, row + x, sizeof old);
    const auto [painted, within] = shade(x, old);
    const Words8 out = within ? painted : old;
    std::memcpy(row + x, &out, sizeof out);
  }
  if (x >= stop) return;
  Words8 old{};
  for (int i = 0; x + i < stop; ++i) old[i] = row[x + i];
  const auto [painted, within] = shade(x, old);
  for (int i = 0; x + i < stop; ++i) row[x + i] = within[i] ? painted[i] : old[i];
}

// Icon units to target pixels: the icon fills the target's central 1 / scale.
struct Placement {
  float width, height, scale;
  Point at(float u, float v) const {
    return {((u - 0.5f) / scale + 0.5f) * width, ((v - 0.5f) / scale + 0.5f) * height};
  }
};

// The first row whose centre (y + 0.5) lies beyond `edge`, and the first whose centre
// reaches it. Exact: a float less a half is exact in double.
int firstRowBeyond(float edge) { return int(std::floor(double(edge) - 0.5)) + 1; }
int firstRowReaching(float edge) { return int(std::ceil(double(edge) - 0.5)); }

// A blade of grass in target pixels: a strip along the three segments p[k] → p[k+1],
// `width` wide at the root and narrowing to the tip, with what all its rows share.
struct Blade {
  Point p[4];
  float ex[3], ey[3], inverseLength2[3];
  float width, reach2, shade;
  // Segment k can cover only rows firstRow[k]…endRow[k] - 1, and columns
  // firstColumn[k]…endColumn[k] - 1; the blade rows top…bottom - 1.
  int firstRow[3], endRow[3], firstColumn[3], endColumn[3];
  int top, bottom;
};

// The blade of `root` in frame `f`, over rows first…end of a target `columns` wide.
Blade bladeOf(const FinishFrame& f, const TuftRoot& root, const Placement& place, float strength, int first, int end,
              int columns) {
  Blade b{};
  const float height = (0.045f + 0.05f * root.random) * (0.6f + 0.4f * root.weight) * strength;
  // With no wake (its strength 0) the push is a zero whatever the exponential: skip it.
  float push = 0;
  if (f.wake[2] != 0) {
    const float wx = root.x - f.wake[0], wy = root.y - f.wake[1];
    push = f.wake[2] * std::exp(-(wx * wx + wy * wy) * 60) * (wx < 0 ? -1.f : 1.f);
  }
  const float sway = 0.35f * std::sin(f.time * 1.7f + root.random * 6.283f + root.x * 5) + f.pointerX * 0.6f + push;
  for (int k = 0; k < 4; ++k) {
    const float s = float(k) / 3.0f;
    b.p[k] = place.at(root.x + sway * s * s * height, root.y - height * s);
  }
  const Point* p = b.p;
  b.width = (0.006f + 0.004f * root.weight) * (place.width / place.scale);
  b.shade = 0.75f + 0.25f * root.random;
  // No pixel beyond these rows and columns is covered.
  const int top = std::max(first, int(std::floor(std::min({p[0].y, p[1].y, p[2].y, p[3].y}) - b.width - 1)));
  const int bottom = std::min(end, int(std::ceil(std::max({p[0].y, p[3].y}) + b.width + 1)));
  const int left = std::max(0, int(std::min({p[0].x, p[1].x, p[2].x, p[3].x}) - b.width - 1));
  const int right = std::min(columns, int(std::max({p[0].x, p[1].x, p[2].x, p[3].x}) + b.width + 1) + 1);
  // Beyond `reach` from every segment a pixel is not covered; nor beyond a segment's
  // widest cover, which narrows towards the tip (the cover at distance d along s is
  // width × (1 − 0.85 s) + 0.5 − d, and s ≥ k / 3 on segment k). A little is added for
  // rounding.
  const float reach = b.width + 0.5f;
  b.reach2 = reach * reach;
  b.top = bottom, b.bottom = top;
  for (int k = 0; k < 3; ++k) {
    b.ex[k] = p[k + 1].x - p[k].x, b.ey[k] = p[k + 1].y - p[k].y;
    b.inverseLength2[k] = 1 / std::max(b.ex[k] * b.ex[k] + b.ey[k] * b.ey[k], 1e-6f);
    const float widest = std::min(reach, b.width * (1 - float(k) / 3 * 0.85f) + 0.5f) + 0.05f;
    const float low = std::min(p[k].y, p[k + 1].y), high = std::max(p[k].y, p[k + 1].y);
    b.firstRow[k] = std::max(top, firstRowBeyond(std::max(low - reach, low - widest)));
    b.endRow[k] = std::min(bottom, firstRowReaching(std::min(high + reach, high + widest)));
    // Column x's centre is x + 0.5.
    b.firstColumn[k] = std::max(left, int(std::floor(std::min(p[k].x, p[k + 1].x) - widest - 0.5f)) + 1);
    b.endColumn[k] = std::min(right, int(std::ceil(std::max(p[k].x, p[k + 1].x) + widest - 0.5f)));
    if (b.firstRow[k] < b.endRow[k]) b.top = std::min(b.top, b.firstRow[k]), b.bottom = std::max(b.bottom, b.endRow[k]);
  }
  return b;
}

// Lays blade `b` over row y of `columns` pixels.
[[gnu::always_inline]] inline void drawBladeRow(std::uint32_t* row, int columns, const Blade& b, int y) {
  const float cy = float(y) + 0.5f;
  // The segments that can cover the row, in order, and the columns they can cover.
  int near[3], nearCount = 0;
  int start = columns, stop = 0;
  for (int k = 0; k < 3; ++k) {
    if (y < b.firstRow[k] || y >= b.endRow[k]) continue;
    near[nearCount++] = k;
    start = std::min(start, b.firstColumn[k]), stop = std::max(stop, b.endColumn[k]);
  }
  shadeColumns(
      row, start, stop, columns, [&](int x, Words8 old) __attribute__((always_inline)) {
        const Floats8 px = centres8(x);
        Floats8 best{}, along{};
        for (int n = 0; n < nearCount; ++n) {
          const int k = near[n];
          const Floats8 h = clamp01(((px - b.p[k].x) * b.ex[k] + (cy - b.p[k].y) * b.ey[k]) * b.inverseLength2[k]);
          const Floats8 dx = px - b.p[k].x - b.ex[k] * h, dy = cy - b.p[k].y - b.ey[k] * h;
          const Floats8 d2 = dx * dx + dy * dy;
          const Floats8 s = (float(k) + h) / 3;
          const Floats8 cover = clamp01(b.width * (1 - s * 0.85f) - squareRoot(d2) + 0.5f);
          const Ints8 better = (d2 < b.reach2) & (cover > best);
          best = better ? cover : best, along = better ? s : along;
        }
        const Ints8 painted = best > 0.0f;
        if (!anyLane(painted)) return std::pair{old, painted};
        const Floats8 a = best * 0.95f;
        return std::pair{blend(old, (0.22f + 0.3f * along) * b.shade * a, (0.45f + 0.35f * along) * b.shade * a,
                               (0.12f + 0.1f * along) * b.shade * a, a),
                         painted};
      });
}

}  // namespace

KD_FINISH_LANES void drawTufts(QImage& target, const Pass& pass, int first, int end) {
  const FinishFrame& f = pass.frame;
  const bool grass = f.effect == ShaderEffect::grass;
  const Placement place{float(target.width()), float(target.height()), std::max(f.canvasScale, 0.01f)};
  const float t = f.time, strength = clamp01(f.strength);
  const float unit = place.width / place.scale;  // target pixels per icon unit
  const int columns = target.width();
  // Rows by address: the blades visit many short pieces of rows.
  uchar* const bits = target.bits();
  const auto stride = static_cast<std::ptrdiff_t>(target.bytesPerLine());
  const auto rowAt = [&](int y) { return reinterpret_cast<std::uint32_t*>(bits + stride * y); };
  for (const TuftRoot& root : f.tufts->roots) {
    if (grass) {
      const Blade blade = bladeOf(f, root, place, strength, first, end, columns);
      for (int y = blade.top; y < blade.bottom; ++y) drawBladeRow(rowAt(y), columns, blade, y);
    } else {
      const float radius = (0.03f + 0.03f * root.weight) * unit * (0.5f + 0.5f * strength);
      const float drift = 0.015f * std::sin(t * 0.6f + root.random * 6.283f) + f.pointerX * 0.03f;
      const Point c = place.at(root.x + drift, root.y + 0.01f * std::sin(t * 0.8f + root.random * 9));
      const int top = std::max(first, int(std::floor(c.y - radius - 1)));
      const int bottom = std::min(end, int(std::ceil(c.y + radius + 1)));
      const float grey = mix(1.0f, 0.78f, root.weight);
      for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = rowAt(y);
        // Only the columns the puff's disc spans on this row.
        const float dy = float(y) + 0.5f - c.y, half = std::sqrt(std::max(radius * radius - dy * dy, 0.0f)) + 1;
        const int start = std::max({0, int(c.x - radius - 1), int(std::floor(c.x - half))});
        const int stop = std::min({columns, int(c.x + radius + 2), int(std::ceil(c.x + half))});
        const float lit = grey * (1 - 0.12f * clamp01(dy / radius));  // lighter on top
        const float blue = std::min(1.0f, lit * 1.03f);
        const float fade = radius * 0.35f - radius;
        shadeColumns(
            row, start, stop, columns, [&](int x, Words8 old) __attribute__((always_inline)) {
              const Floats8 dx = centres8(x) - c.x;
              const Floats8 d2 = dx * dx + dy * dy;
              const Floats8 d = squareRoot(d2);
              const Floats8 ramp = clamp01((d - radius) / fade);
              const Floats8 a = ramp * ramp * (3 - 2 * ramp) * 0.8f;
              return std::pair{blend(old, lit * a, lit * a, blue * a, a), (d2 < radius * radius) & (d < radius)};
            });
      }
    }
  }
}

}  // namespace kd::finish
