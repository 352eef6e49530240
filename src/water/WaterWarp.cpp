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

// The bilinear sample at column x, row y (pixel-centre indices), transparent outside.
inline std::uint32_t sample(const std::uint32_t* pixels, int side, float x, float y) {
  if (!(x > -1 && y > -1 && x < static_cast<float>(side) && y < static_cast<float>(side))) return 0;
  const float fx0 = std::floor(x);
  const float fy0 = std::floor(y);
  const int x0 = static_cast<int>(fx0);
  const int y0 = static_cast<int>(fy0);
  const auto wx = static_cast<std::uint32_t>((x - fx0) * 256);
  const auto wy = static_cast<std::uint32_t>((y - fy0) * 256);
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
// multiplications instead of two exponentials and two sines.
void warpRefractWater(const QImage& source, QImage& out, const WaterWarpArguments& a, const WaterWarpRows& rows,
                      int firstRow) {
  const int side = rows.side;
  Q_ASSERT(source.format() == QImage::Format_ARGB32_Premultiplied && out.format() == source.format());
  Q_ASSERT(source.width() == side && source.height() == side && out.size() == source.size());
  Q_ASSERT(source.bytesPerLine() == side * 4);

  struct Column {
    float line, sinW, cosW, wall, rim, ripple, sinA, cosA, sinG, cosG;
  };
  thread_local std::vector<Column> columns;
  columns.resize(static_cast<std::size_t>(side));
  const float lim = waveLimit(a.fill);
  const float scale = static_cast<float>(side) / 128;
  for (int c = 0; c < side; ++c) {
    const float px = (static_cast<float>(c) + 0.5f) / scale;
    const float u = (px - 13) / 102;
    const float wave = 6.283185f * u + 1.45f * a.time;
    const float sinW = std::sin(wave), cosW = std::cos(wave);
    const float line = 13 + 102 * a.fill +
                       lim * ((px - 64) * a.slope + sinW * (1.3f + 4 * a.kick) + 8 * a.kick * std::cos(3.141593f * u));
    const float wall = (px - 64) / 51;
    const float alpha = wave + 0.095f * line, gamma = wave - 0.15f * line;
    columns[static_cast<std::size_t>(c)] = {line,
                                            sinW,
                                            cosW,
                                            -wall * (5 + 2.4f * wall * wall),
                                            std::exp(-line / 6.5f),
                                            std::exp(-line / 24),
                                            std::sin(alpha),
                                            std::cos(alpha),
                                            std::sin(gamma),
                                            std::cos(gamma)};
  }

  const float k = a.power * scale;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(source.constBits());
  for (int r = std::max(firstRow, 0); r < side; ++r) {
    const auto ri = static_cast<std::size_t>(r);
    const float py = rows.py[ri];
    const float rowRim = rows.rim[ri], rowRipple = rows.ripple[ri];
    const float cosB = rows.cosRim[ri], sinB = rows.sinRim[ri];
    const float cosE = rows.cosRipple[ri], sinE = rows.sinRipple[ri];
    auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(r));
    for (int c = 0; c < side; ++c) {
      const Column& col = columns[static_cast<std::size_t>(c)];
      float dx, dy;
      if (col.line > py) {
        const float rim = col.rim * rowRim;
        const float ripple = col.ripple * rowRipple;
        const float s1 = col.sinA * cosB - col.cosA * sinB;  // sin(wave + 0.095 depth)
        const float s2 = col.sinG * cosE + col.cosG * sinE;  // sin(wave − 0.15 depth)
        dx = col.wall + ripple * (2.9f * s1 + 7 * a.slope) + 3.6f * rim * col.cosW;
        dy = (col.line - py) * 0.09f - 5 + rim * (8 + 3 * col.sinW) + 1.8f * ripple * s2;
      } else {
        dx = col.wall + 2.9f * col.sinW + 7 * a.slope + 3.6f * col.cosW;
        dy = (col.line - py) * 0.09f + 3 + 4.8f * col.sinW;
      }
      line[c] = sample(pixels, side, static_cast<float>(c) + k * dx, static_cast<float>(r) - k * dy);
    }
  }
}

}  // namespace kd
