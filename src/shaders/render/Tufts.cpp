// The tuft pass: blades of grass (a strip of four pairs of points, eight vertices) and
// puffs of cloud (one quad, four vertices), one per root, laid premultiplied "over" in
// the roots' order.
#include "shaders/render/FinishPass.h"

#include "artwork/compositor/PixelRows.h"

namespace kd::finish {

namespace {

struct Point {
  float x, y;
};

// Coverage of the pixel centre at distance `d` from a shape edge of half-width `w`
// (pixels), antialiased over one pixel.
float coverage(float d, float w) { return clamp01(w - d + 0.5f); }

inline void blend(std::uint32_t& pixel, const Rgba& c) {
  const float k = 1 - c.a;
  const auto ch = [&](int shift, float add) {
    return std::min(255u,
                    static_cast<std::uint32_t>(std::floor(float((pixel >> shift) & 0xff) * k + add * 255 + 0.5f)));
  };
  const std::uint32_t a = ch(24, c.a);
  pixel = (a << 24) | (std::min(ch(16, c.r), a) << 16) | (std::min(ch(8, c.g), a) << 8) | std::min(ch(0, c.b), a);
}

}  // namespace

void drawTufts(QImage& target, const Pass& pass, int first, int end) {
  const FinishFrame& f = pass.frame;
  const bool grass = f.effect == ShaderEffect::grass;
  const float side = float(target.width()), scale = std::max(f.canvasScale, 0.01f);
  const float t = f.time, strength = clamp01(f.strength);
  // Icon units to target pixels.
  const auto toTarget = [&](float u, float v) {
    return Point{((u - 0.5f) / scale + 0.5f) * side, ((v - 0.5f) / scale + 0.5f) * float(target.height())};
  };
  const float unit = side / scale;  // target pixels per icon unit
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
      float ex[3], ey[3], inverseLength2[3];
      for (int k = 0; k < 3; ++k) {
        ex[k] = p[k + 1].x - p[k].x, ey[k] = p[k + 1].y - p[k].y;
        inverseLength2[k] = 1 / std::max(ex[k] * ex[k] + ey[k] * ey[k], 1e-6f);
      }
      // Beyond this distance from every segment a pixel is not covered, so each row only
      // visits the segments and columns within it.
      const float reach = width + 0.5f, reach2 = reach * reach;
      const int columns = target.width();
      for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = argbRow(target, y);
        const float cy = float(y) + 0.5f;
        bool near[3];
        float from = right, to = left;
        for (int k = 0; k < 3; ++k) {
          near[k] = cy > std::min(p[k].y, p[k + 1].y) - reach && cy < std::max(p[k].y, p[k + 1].y) + reach;
          if (near[k]) {
            from = std::min(from, std::min(p[k].x, p[k + 1].x) - reach);
            to = std::max(to, std::max(p[k].x, p[k + 1].x) + reach);
          }
        }
        const int start = std::max({0, int(left), int(std::floor(from))});
        const int stop = std::min({columns, int(right) + 1, int(std::ceil(to)) + 1});
        for (int x = start; x < stop; ++x) {
          float best = 0, along = 0;
          for (int k = 0; k < 3; ++k) {
            if (!near[k]) continue;
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float h = clamp01(((px - p[k].x) * ex[k] + (py - p[k].y) * ey[k]) * inverseLength2[k]);
            const float dx = px - p[k].x - ex[k] * h, dy = py - p[k].y - ey[k] * h;
            const float d2 = dx * dx + dy * dy;
            if (d2 >= reach2) continue;
            const float s = (float(k) + h) / 3;
            const float cover = coverage(std::sqrt(d2), width * (1 - s * 0.85f));
            if (cover > best) best = cover, along = s;
          }
          if (best <= 0) continue;
          const float a = best * 0.95f;
          blend(row[x], withAlpha((0.22f + 0.3f * along) * shade, (0.45f + 0.35f * along) * shade,
                                  (0.12f + 0.1f * along) * shade, a));
        }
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
        std::uint32_t* row = argbRow(target, y);
        // Only the columns the puff's disc spans on this row.
        const float dy = float(y) + 0.5f - c.y, half = std::sqrt(std::max(radius * radius - dy * dy, 0.0f)) + 1;
        const int start = std::max({0, int(c.x - radius - 1), int(std::floor(c.x - half))});
        const int stop = std::min({columns, int(c.x + radius + 2), int(std::ceil(c.x + half))});
        for (int x = start; x < stop; ++x) {
          const float dx = float(x) + 0.5f - c.x;
          const float d2 = dx * dx + dy * dy;
          if (d2 >= radius * radius) continue;
          const float d = std::sqrt(d2);
          if (d >= radius) continue;
          const float a = smoothstep(radius, radius * 0.35f, d) * 0.8f;
          const float lit = grey * (1 - 0.12f * clamp01(dy / radius));  // lighter on top
          blend(row[x], withAlpha(lit, lit, std::min(1.0f, lit * 1.03f), a));
        }
      }
    }
  }
}

}  // namespace kd::finish
