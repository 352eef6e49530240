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

}  // namespace

KD_FINISH_LANES void drawTufts(QImage& target, const Pass& pass, int first, int end) {
  const FinishFrame& f = pass.frame;
  const bool grass = f.effect == ShaderEffect::grass;
  const float side = float(target.width()), scale = std::max(f.canvasScale, 0.01f);
  const float t = f.time, strength = clamp01(f.strength);
  // Icon units to target pixels.
  const auto toTarget = [&](float u, float v) {
    return Point{((u - 0.5f) / scale + 0.5f) * side, ((v - 0.5f) / scale + 0.5f) * float(target.height())};
  };
  const float unit = side / scale;  // target pixels per icon unit
  // Rows by address: the blades visit many short pieces of rows.
  uchar* const bits = target.bits();
  const auto stride = static_cast<std::ptrdiff_t>(target.bytesPerLine());
  const auto rowAt = [&](int y) { return reinterpret_cast<std::uint32_t*>(bits + stride * y); };
  for (const TuftRoot& root : f.tufts->roots) {
    if (grass) {
      const float height = (0.045f + 0.05f * root.random) * (0.6f + 0.4f * root.weight) * strength;
      const float wx = root.x - f.wake[0], wy = root.y - f.wake[1];
      const float push = f.wake[2] * std::exp(-(wx * wx + wy * wy) * 60) * (wx < 0 ? -1.f : 1.f);
      const float sway = 0.35f * std::sin(t * 1.7f + root.random * 6.283f + root.x * 5) + f.pointerX * 0.6f + push;
      Point p[4];
      for (int k = 0; k < 4; ++k) {
        const float s = float(k) / 3.0f;
        p[k] = toTarget(root.x + sway * s * s * height, root.y - height * s);
      }
      const float width = (0.006f + 0.004f * root.weight) * unit;
      const int top = std::max(first, int(std::floor(std::min({p[0].y, p[1].y, p[2].y, p[3].y}) - width - 1)));
      const int bottom = std::min(end, int(std::ceil(std::max({p[0].y, p[3].y}) + width + 1)));
      if (top >= bottom) continue;
      const float left = std::min({p[0].x, p[1].x, p[2].x, p[3].x}) - width - 1;
      const float right = std::max({p[0].x, p[1].x, p[2].x, p[3].x}) + width + 1;
      const float shade = 0.75f + 0.25f * root.random;
      float ex[3], ey[3], inverseLength2[3], inverseEy[3];
      for (int k = 0; k < 3; ++k) {
        ex[k] = p[k + 1].x - p[k].x, ey[k] = p[k + 1].y - p[k].y;
        inverseLength2[k] = 1 / std::max(ex[k] * ex[k] + ey[k] * ey[k], 1e-6f);
        inverseEy[k] = std::abs(ey[k]) > 1e-3f ? 1 / ey[k] : 0;
      }
      // Beyond this distance from every segment a pixel is not covered, so each row only
      // visits the segments near it, and the columns whose centres lie within reach of the
      // part of a segment that is within reach of the row (give or take a little, for
      // rounding).
      const float reach = width + 0.5f, reach2 = reach * reach, slack = reach + 0.05f;
      // The rows' centres strictly between these are near segment k.
      float nearFrom[3], nearTo[3];
      for (int k = 0; k < 3; ++k) {
        nearFrom[k] = std::min(p[k].y, p[k + 1].y) - reach, nearTo[k] = std::max(p[k].y, p[k + 1].y) + reach;
      }
      const int columns = target.width();
      for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = rowAt(y);
        const float cy = float(y) + 0.5f;
        // The segments near the row, in order.
        int near[3], nearCount = 0;
        float from = right, to = left;
        for (int k = 0; k < 3; ++k) {
          if (!(cy > nearFrom[k] && cy < nearTo[k])) continue;
          near[nearCount++] = k;
          float low = 0, high = 1;
          if (inverseEy[k] != 0) {
            const float h0 = (cy - slack - p[k].y) * inverseEy[k], h1 = (cy + slack - p[k].y) * inverseEy[k];
            low = std::max(0.0f, std::min(h0, h1)), high = std::min(1.0f, std::max(h0, h1));
          }
          const float x0 = p[k].x + ex[k] * low, x1 = p[k].x + ex[k] * high;
          from = std::min(from, std::min(x0, x1)), to = std::max(to, std::max(x0, x1));
        }
        // Column x's centre is x + 0.5.
        const int start = std::max({0, int(left), int(std::floor(from - slack - 0.5f)) + 1});
        const int stop = std::min({columns, int(right) + 1, int(std::ceil(to + slack - 0.5f))});
        const float py = float(y) + 0.5f;
        shadeColumns(
            row, start, stop, columns, [&](int x, Words8 old) __attribute__((always_inline)) {
              const Floats8 px = centres8(x);
              Floats8 best{}, along{};
              for (int n = 0; n < nearCount; ++n) {
                const int k = near[n];
                const Floats8 h = clamp01(((px - p[k].x) * ex[k] + (py - p[k].y) * ey[k]) * inverseLength2[k]);
                const Floats8 dx = px - p[k].x - ex[k] * h, dy = py - p[k].y - ey[k] * h;
                const Floats8 d2 = dx * dx + dy * dy;
                const Floats8 s = (float(k) + h) / 3;
                const Floats8 cover = clamp01(width * (1 - s * 0.85f) - squareRoot(d2) + 0.5f);
                const Ints8 better = (d2 < reach2) & (cover > best);
                best = better ? cover : best, along = better ? s : along;
              }
              const Ints8 painted = best > 0.0f;
              if (!anyLane(painted)) return std::pair{old, painted};
              const Floats8 a = best * 0.95f;
              return std::pair{blend(old, (0.22f + 0.3f * along) * shade * a, (0.45f + 0.35f * along) * shade * a,
                                     (0.12f + 0.1f * along) * shade * a, a),
                               painted};
            });
      }
    } else {
      const float radius = (0.03f + 0.03f * root.weight) * unit * (0.5f + 0.5f * strength);
      const float drift = 0.015f * std::sin(t * 0.6f + root.random * 6.283f) + f.pointerX * 0.03f;
      const Point c = toTarget(root.x + drift, root.y + 0.01f * std::sin(t * 0.8f + root.random * 9));
      const int top = std::max(first, int(std::floor(c.y - radius - 1)));
      const int bottom = std::min(end, int(std::ceil(c.y + radius + 1)));
      const float grey = mix(1.0f, 0.78f, root.weight);
      const int columns = target.width();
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
