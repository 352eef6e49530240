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

void blend(std::uint32_t& pixel, const Rgba& c) {
  const float k = 1 - c.a;
  const auto ch = [&](int shift, float add) {
    return std::min(255u, static_cast<std::uint32_t>(float((pixel >> shift) & 0xff) * k + add * 255 + 0.5f));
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
        const float s = k / 3.0f;
        p[k] = toTarget(root.x + sway * s * s * height, root.y - height * s);
      }
      const float width = (0.006f + 0.004f * root.weight) * unit;
      const int top = std::max(first, int(std::floor(std::min({p[0].y, p[1].y, p[2].y, p[3].y}) - width - 1)));
      const int bottom = std::min(end, int(std::ceil(std::max({p[0].y, p[3].y}) + width + 1)));
      if (top >= bottom) continue;
      const float left = std::min({p[0].x, p[1].x, p[2].x, p[3].x}) - width - 1;
      const float right = std::max({p[0].x, p[1].x, p[2].x, p[3].x}) + width + 1;
      const float shade = 0.75f + 0.25f * root.random;
      for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = argbRow(target, y);
        for (int x = std::max(0, int(left)); x < std::min(target.width(), int(right) + 1); ++x) {
          float best = 0, along = 0;
          for (int k = 0; k < 3; ++k) {
            const float ex = p[k + 1].x - p[k].x, ey = p[k + 1].y - p[k].y;
            const float len2 = std::max(ex * ex + ey * ey, 1e-6f);
            const float h = clamp01(((x + 0.5f - p[k].x) * ex + (y + 0.5f - p[k].y) * ey) / len2);
            const float dx = x + 0.5f - p[k].x - ex * h, dy = y + 0.5f - p[k].y - ey * h;
            const float s = (k + h) / 3;
            const float cover = coverage(std::sqrt(dx * dx + dy * dy), width * (1 - s * 0.85f));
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
      for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = argbRow(target, y);
        for (int x = std::max(0, int(c.x - radius - 1)); x < std::min(target.width(), int(c.x + radius + 2)); ++x) {
          const float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
          const float d = std::sqrt(dx * dx + dy * dy);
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
