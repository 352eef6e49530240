#include "water/WaterWarp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kd {
namespace {

// The waves flatten towards empty and full.
float waveLimit(float fill) { return std::clamp(std::min(fill, 1 - fill) * 9, 0.0f, 1.0f); }

// Blends two premultiplied pixels, w of 256 towards b.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
  const std::uint32_t ag = (((a >> 8) & 0xff00ffu) * v + ((b >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
  return rb | ag;
}

// The bilinear sample at (fx, fy) in 1/256 pixels (pixel-centre indices), transparent
// outside the picture.
inline std::uint32_t sample(const std::uint32_t* pixels, int side, int fx, int fy) {
  const int x0 = fx >> 8, y0 = fy >> 8;
  if (x0 < -1 || y0 < -1 || x0 >= side || y0 >= side) return 0;
  const auto wx = static_cast<std::uint32_t>(fx & 255);
  const auto wy = static_cast<std::uint32_t>(fy & 255);
  std::uint32_t tl = 0, tr = 0, bl = 0, br = 0;
  if (x0 >= 0 && y0 >= 0 && x0 + 1 < side && y0 + 1 < side) {
    const std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(y0) * side + x0;
    tl = p[0];
    tr = p[1];
    bl = p[side];
    br = p[side + 1];
  } else {
    auto at = [&](int px, int py) -> std::uint32_t {
      return px >= 0 && py >= 0 && px < side && py < side ? pixels[static_cast<std::ptrdiff_t>(py) * side + px] : 0;
    };
    tl = at(x0, y0);
    tr = at(x0 + 1, y0);
    bl = at(x0, y0 + 1);
    br = at(x0 + 1, y0 + 1);
  }
  return mix(mix(tl, tr, wx), mix(bl, br, wx), wy);
}

}  // namespace

QPointF refractWater(QPointF d, const WaterWarpArguments& a) {
  const double px = d.x() / a.scale, py = d.y() / a.scale;
  const double u = (px - 13) / 102;
  const double lim = waveLimit(a.fill);
  const double wave = 6.283185 * u + 1.45 * a.time;
  const double line =
      13 + 102.0 * a.fill +
      lim * ((px - 64) * a.slope + std::sin(wave) * (1.3 + 4.0 * a.kick) + 8.0 * a.kick * std::cos(3.141593 * u));
  const double depth = std::max(0.0, line - py);
  const double rim = std::exp(-depth / 6.5);
  const double ripple = std::exp(-depth / 24);
  const double wall = (px - 64) / 51;
  const double dx = -wall * (5 + 2.4 * wall * wall) + ripple * (2.9 * std::sin(wave + 0.095 * depth) + 7.0 * a.slope) +
                    3.6 * rim * std::cos(wave);
  const double dy =
      (line - py) * 0.09 - 5 + rim * (8 + 3 * std::sin(wave)) + 1.8 * ripple * std::sin(wave - 0.15 * depth);
  return {(px + a.power * dx) * a.scale, (py + a.power * dy) * a.scale};
}

WaterWarpRows::WaterWarpRows(int pixels)
    : side(pixels),
      py(static_cast<std::size_t>(pixels)),
      rim(py.size()),
      ripple(py.size()),
      cosRim(py.size()),
      sinRim(py.size()),
      cosRipple(py.size()),
      sinRipple(py.size()) {
  const double scale = side / 128.0;
  for (std::size_t r = 0; r < py.size(); ++r) {
    const double y = (side - static_cast<double>(r) - 0.5) / scale;
    py[r] = static_cast<float>(y);
    rim[r] = static_cast<float>(std::exp(y / 6.5));
    ripple[r] = static_cast<float>(std::exp(y / 24));
    cosRim[r] = static_cast<float>(std::cos(0.095 * y));
    sinRim[r] = static_cast<float>(std::sin(0.095 * y));
    cosRipple[r] = static_cast<float>(std::cos(0.15 * y));
    sinRipple[r] = static_cast<float>(std::sin(0.15 * y));
  }
}

// The depth terms e^(−depth / k) and sin(wave ± c depth) with depth = line − y split into a
// column's factor (per frame) and a row's factor (per side), so that a pixel costs a few
// multiplications instead of two exponentials and two sines. Each row is done in two
// passes: the sample points (branch-free, so the compiler vectorises it), then the samples.
void warpRefractWater(const QImage& source, QImage& out, const WaterWarpArguments& a, const WaterWarpRows& rows,
                      int firstRow) {
  const int side = rows.side;
  Q_ASSERT(source.format() == QImage::Format_ARGB32_Premultiplied && out.format() == source.format());
  Q_ASSERT(source.width() == side && source.height() == side && out.size() == source.size());
  Q_ASSERT(source.bytesPerLine() == qsizetype{side} * 4);

  // Per column, one array per term.
  enum Term { kLine, kSinW, kCosW, kWall, kRim, kRipple, kSinA, kCosA, kSinG, kCosG, kX, kTerms };
  thread_local std::vector<float> terms;
  thread_local std::vector<int> points;
  const auto n = static_cast<std::size_t>(side);
  terms.resize(n * kTerms);
  points.resize(2 * n);
  float* t[kTerms];
  for (int k = 0; k < kTerms; ++k) t[k] = terms.data() + n * static_cast<std::size_t>(k);

  const float lim = waveLimit(a.fill);
  const float scale = static_cast<float>(side) / 128;
  for (std::size_t c = 0; c < n; ++c) {
    const float px = (static_cast<float>(c) + 0.5f) / scale;
    const float u = (px - 13) / 102;
    const float wave = 6.283185f * u + 1.45f * a.time;
    const float sinW = std::sin(wave), cosW = std::cos(wave);
    const float line = 13 + 102 * a.fill +
                       lim * ((px - 64) * a.slope + sinW * (1.3f + 4 * a.kick) + 8 * a.kick * std::cos(3.141593f * u));
    const float wall = (px - 64) / 51;
    const float alpha = wave + 0.095f * line, gamma = wave - 0.15f * line;
    t[kLine][c] = line;
    t[kSinW][c] = sinW;
    t[kCosW][c] = cosW;
    t[kWall][c] = -wall * (5 + 2.4f * wall * wall);
    t[kRim][c] = std::exp(-line / 6.5f);
    t[kRipple][c] = std::exp(-line / 24);
    t[kSinA][c] = std::sin(alpha);
    t[kCosA][c] = std::cos(alpha);
    t[kSinG][c] = std::sin(gamma);
    t[kCosG][c] = std::cos(gamma);
    t[kX][c] = static_cast<float>(c);
  }

  const float k = a.power * scale;
  const float slope7 = 7 * a.slope;
  const float limit = static_cast<float>(side) + 1;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(source.constBits());
  int* __restrict xs = points.data();
  int* __restrict ys = points.data() + n;
  for (int r = std::max(firstRow, 0); r < side; ++r) {
    const auto ri = static_cast<std::size_t>(r);
    const float py = rows.py[ri];
    const float rowRim = rows.rim[ri], rowRipple = rows.ripple[ri];
    const float cosB = rows.cosRim[ri], sinB = rows.sinRim[ri];
    const float cosE = rows.cosRipple[ri], sinE = rows.sinRipple[ri];
    const float row = static_cast<float>(r);
    for (std::size_t c = 0; c < n; ++c) {
      // Every term is read and worked out, then chosen, so that the loop has no branch.
      const float depth = t[kLine][c] - py;
      const bool under = depth > 0;
      const float sinW = t[kSinW][c];
      const float rimUnder = t[kRim][c] * rowRim, rippleUnder = t[kRipple][c] * rowRipple;
      // sin(wave + 0.095 depth) and sin(wave − 0.15 depth); depth 0 above the line.
      const float s1Under = t[kSinA][c] * cosB - t[kCosA][c] * sinB;
      const float s2Under = t[kSinG][c] * cosE + t[kCosG][c] * sinE;
      const float rim = under ? rimUnder : 1.0f;
      const float ripple = under ? rippleUnder : 1.0f;
      const float s1 = under ? s1Under : sinW;
      const float s2 = under ? s2Under : sinW;
      const float dx = t[kWall][c] + ripple * (2.9f * s1 + slope7) + 3.6f * rim * t[kCosW][c];
      const float dy = depth * 0.09f - 5 + rim * (8 + 3 * sinW) + 1.8f * ripple * s2;
      // In 1/256 pixels, shifted by one pixel so that truncation floors; held near the
      // picture so that the conversion stays in range.
      float x = t[kX][c] + k * dx, y = row - k * dy;
      x = x > -2.0f ? x : -2.0f;
      x = x < limit ? x : limit;
      y = y > -2.0f ? y : -2.0f;
      y = y < limit ? y : limit;
      xs[c] = static_cast<int>((x + 1) * 256) - 256;
      ys[c] = static_cast<int>((y + 1) * 256) - 256;
    }
    auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(r));
    for (std::size_t c = 0; c < n; ++c) line[c] = sample(pixels, side, xs[c], ys[c]);
  }
}

}  // namespace kd
