// The three pixel-by-pixel badge effects (fire, smoke and the wax seal) and the value noise
// they share. Each fills a caller-owned bitmap with one frame, in badge unit space: the origin
// at the plate's centre, one unit half the plate's height, y up; the plate is a stadium of
// half-straight `straight` and radius 1.
//
// Bitmap: width × height pixels of four bytes (red, green, blue, alpha), colour premultiplied,
// rows without padding, row 0 at the top. Every byte is written. The unit rectangles covered:
//   fire   x ±(2 + straight),    y 2.55 down to −1.2
//   smoke  x ±(1.65 + straight), y 2.48 down to 0.36
//   wax    x ±(1.6 + straight),  y 1.6 down to −1.6
//
// Exported with C linkage under these names. They allocate nothing and keep no state apart
// from the noise table, which is complete before any call (so any thread may call them).
#pragma once

#include <cstdint>

extern "C" {

// A bitmap side above this, or more pixels than kBadgeRasterMaxPixels, is refused: badge
// rectangles come from outside, and the painters never need more (640 fire rows, 320 pixels
// per unit). A refused or empty size (width or height 0 or less) writes nothing.
constexpr std::int32_t kBadgeRasterMaxSide = 8192;
constexpr std::int64_t kBadgeRasterMaxPixels = std::int64_t{4096} * 4096;

// Requires: rgba holds width × height × 4 bytes.
void renderFire(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat, float time,
                float gust);
// Requires: rgba holds width × height × 4 bytes.
void renderSmoke(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat, float time);
// Requires: rgba holds width × height × 4 bytes.
void renderWax(std::uint8_t* rgba, std::int32_t width, std::int32_t height, float straight, float heat);

// Smooth value noise in 0…1 over a 64 × 64 table that repeats in both directions; at whole
// coordinates it is the table's value. Coordinates that are not finite or beyond ±2³⁰ read
// as 0.
float noise(float x, float y);
}

namespace kd {

// Whether a bitmap of this size is drawn by the rasterisers (positive and within the caps).
constexpr bool badgeRasterSizeAccepted(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kBadgeRasterMaxSide && height <= kBadgeRasterMaxSide &&
         width * height <= kBadgeRasterMaxPixels;
}

}  // namespace kd
