// Raw row access and 8-bit conversions shared by the pixel kernels, so that hot loops
// read and write whole rows instead of calling QImage::pixel per pixel.
#pragma once

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>

namespace kd {

inline bool isPremultipliedArgb(const QImage& image) { return image.format() == QImage::Format_ARGB32_Premultiplied; }

inline bool isGrey(const QImage& image) { return image.format() == QImage::Format_Grayscale8; }

inline std::uint32_t* argbRow(QImage& image, int y) { return reinterpret_cast<std::uint32_t*>(image.scanLine(y)); }
inline const std::uint32_t* argbRow(const QImage& image, int y) {
  return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
}

// A unit value clamped to 0…1 and scaled to 0…`scale`, as a byte rounded with halves away
// from zero; NaN counts as 0, so no non-finite value reaches the integer conversion.
inline std::uint8_t unitToByte(double value, int scale = 255) {
  if (!(value > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(value, 1.0) * scale + 0.5);
}

inline std::uint32_t packArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// x × a + y × b per channel of two packed pixels, divided by 255 with rounding. Two channels
// are worked at once in the 16-bit lanes of a 32-bit word, so each channel's sum must stay
// within 255 × 255: true when a + b ≤ 255, and for source-atop of premultiplied pixels.
inline std::uint32_t interpolate255(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
  std::uint32_t low = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
  low = ((low + ((low >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  std::uint32_t high = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
  high = (high + ((high >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return high | low;
}

// 1 / a for every alpha byte a (0 for 0): multiplying a premultiplied colour byte by it
// gives the un-premultiplied colour in 0…1 without a division per pixel.
inline const std::array<double, 256>& inverseAlphas() {
  static const std::array<double, 256> inverses = [] {
    std::array<double, 256> f{};
    for (int a = 1; a < 256; ++a) f[static_cast<std::size_t>(a)] = 1.0 / a;
    return f;
  }();
  return inverses;
}

}  // namespace kd
