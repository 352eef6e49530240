/*
 * Checks the raster's byte layout, its stretching and its palette against colours worked out by
 * hand. Palette cases are built by square, which turns pixel counts into an image, and each is
 * rasterised at its own size so that no interpolation mixes the colours.
 */
#include "artwork/compositor/IconPixels.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

// A square image filled in reading order with `count` opaque pixels of each colour; the
// counts add up to a square number.
QImage square(std::initializer_list<std::pair<QRgb, int>> colours) {
  int total = 0;
  for (const auto& [colour, count] : colours) total += count;
  // Rounding guards against a root that lands just under the whole number, which the cast would
  // cut down by one.
  const int side = static_cast<int>(std::lround(std::sqrt(total)));
  Q_ASSERT(side * side == total);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (const auto& [colour, count] : colours) {
    // The index i runs on across colours, so each colour starts where the previous one stopped,
    // even in the middle of a row.
    for (int k = 0; k < count; ++k, ++i) reinterpret_cast<QRgb*>(image.scanLine(i / side))[i % side] = colour;
  }
  return image;
}

TEST(IconPixels, RasterHoldsPremultipliedRgbaBytesRowsFromTheTop) {
  QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
  reinterpret_cast<QRgb*>(image.scanLine(0))[0] = 0xff102030;
  // Already premultiplied: red 0x40 and green 0x20 over alpha 0x80 are the 0.5 and 0.25 that
  // sample returns below.
  reinterpret_cast<QRgb*>(image.scanLine(0))[1] = 0x80402000;
  reinterpret_cast<QRgb*>(image.scanLine(1))[0] = 0x00000000;
  reinterpret_cast<QRgb*>(image.scanLine(1))[1] = 0xffffffff;
  const auto pixels = IconPixels::make(image, 2);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->side(), 2);
  // Copied into a vector because std::span has no equality operator.
  const std::vector<std::uint8_t> bytes(pixels->bytes().begin(), pixels->bytes().end());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0xff, 0x40, 0x20, 0x00, 0x80, 0, 0, 0, 0, 255, 255, 255,
                                              255}));
  // Offset 8 is the left pixel of the second row, (1 × 2 + 0) × 4, the transparent one.
  EXPECT_EQ(pixels->sample(8), std::nullopt);
  EXPECT_EQ(pixels->sample(0), (InkColor{0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0}));
  EXPECT_EQ(pixels->sample(4), (InkColor{0.5, 0.25, 0}));

  // The rebuilt image keeps the bytes and measures the size it is given.
  const QImage rebuilt = pixels->image(QSizeF(1, 1));
  EXPECT_EQ(rebuilt.format(), QImage::Format_RGBA8888_Premultiplied);
  EXPECT_EQ(rebuilt.deviceIndependentSize(), QSizeF(1, 1));
  // Converted back to the source's format so that both sides list their pixels in the same channel
  // order.
  EXPECT_EQ(testing::argbPixels(rebuilt.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
            testing::argbPixels(image));

  EXPECT_FALSE(IconPixels::make(QImage(), 4));
  EXPECT_FALSE(IconPixels::make(image, 0));
}

TEST(IconPixels, RasterStretchesTheImageOverTheSquare) {
  // Neither edge matches 8, so the image is drawn rather than converted; one flat opaque colour
  // must survive the interpolation up to the borders.
  const auto pixels = IconPixels::make(testing::filledImage(10, 4, 0xff00ff00), 8);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->bytes().size(), 8u * 8 * 4);
  for (std::size_t i = 0; i < pixels->bytes().size(); i += 4) {
    EXPECT_EQ(pixels->sample(i), (InkColor{0, 1, 0})) << i;
  }
}

TEST(IconPixels, PaletteFindsDistinctDominantColoursMostFrequentFirst) {
  // The alpha case straddles the limit: 0xd2 is 210 and ignored, 0xd3 is 211 and counts. In the
  // tie, blue has key 7 and red 448. The near colour has blue 0.8, only 0.2 from white, so black
  // follows although it is rarer. The last two of the eight colours are distinct too, and only the
  // limit of six drops them.
  const struct {
    const char* name;
    QImage image;
    std::vector<InkColor> expected;
  } cases[] = {
      {"one flat colour", square({{0xff336699, 4}}), {{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0}}},
      {"alpha 210 and below is ignored", square({{0xd2000000, 8}, {0xd3d3d3d3, 1}}), {{1, 1, 1}}},
      {"equal counts: lower key first", square({{0xffff0000, 2}, {0xff0000ff, 2}}), {{0, 0, 1}, {1, 0, 0}}},
      {"a near colour is skipped", square({{0xffffffff, 5}, {0xffffffcc, 3}, {0xff000000, 1}}), {{1, 1, 1}, {0, 0, 0}}},
      {"at most six",
       square({{0xff000000, 8},
               {0xffffffff, 7},
               {0xffff0000, 6},
               {0xff00ff00, 5},
               {0xff0000ff, 4},
               {0xff00ffff, 3},
               {0xffff00ff, 2},
               {0xffffff00, 1}}),
       {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}}},
      {"nothing opaque enough", square({{0x80800000, 4}}), {}},
  };
  for (const auto& c : cases) {
    const auto pixels = IconPixels::make(c.image, c.image.width());
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->palette(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kd
