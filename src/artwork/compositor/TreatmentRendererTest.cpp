/*
 * Checks the recolouring arithmetic against worked numbers, from single colours up to whole
 * images. Since recolor works in place, its tests fill a small raster through one helper, recolour
 * it and read the first row back through the other. Raster bytes are red, green, blue, alpha, with
 * the colour already multiplied by alpha.
 */
#include "artwork/compositor/TreatmentRenderer.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

using Rgb = TreatmentRenderer::Rgb;

// A raster of one row of four pixels (repeated over four rows) with its bytes replaced.
IconPixels raster(const std::vector<std::uint8_t>& firstRow) {
  // The 64 bytes are overwritten by cycling through the list: 16 values give four equal rows, 4
  // values give one colour throughout. The list must not be empty, as its size is the divisor.
  auto pixels = IconPixels::make(testing::filledImage(4, 4, 0), 4);
  auto bytes = pixels->bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = firstRow[i % firstRow.size()];
  return *pixels;
}

std::vector<std::uint8_t> firstRow(const IconPixels& pixels) {
  return {pixels.bytes().begin(), pixels.bytes().begin() + 16};
}

// Red against black: the brightness part is 0.68 × 0.2126 = 0.1446, the remainder (0.7874,
// -0.2126, -0.2126) has length 0.8429, and the sum is 0.9874.
TEST(TreatmentRenderer, DistanceCountsBrightnessAtTwoThirdsAndHueInFull) {
  const struct {
    Rgb a, b;
    double expected;
  } cases[] = {
      {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, 0},
      {{0.7, 0.7, 0.7}, {0.2, 0.2, 0.2}, 0.68 * 0.5},
      {{1, 0, 0}, {0, 0, 0}, 0.98741809343299},
      {{0.3, 0.6, 0.9}, {0.5, 0.5, 0.5}, 0.469849146938886},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(TreatmentRenderer::distance(c.a, c.b), c.expected, 1e-12);
    EXPECT_NEAR(TreatmentRenderer::distance(c.b, c.a), c.expected, 1e-12);
  }
}

TEST(TreatmentRenderer, WeightIsFullWithinHalfTheRadiusAndFadesToZeroAtIt) {
  // Greys differing only in brightness lie 0.68 × Δ apart; the radius is range × 0.53 + 0.085.
  const struct {
    double range, distance, expected;
  } cases[] = {
      {0.5, 0, 1},   {0.5, 0.175, 1}, {0.5, 0.2625, 0.5}, {0.5, 0.35, 0},
      {0.5, 0.5, 0}, {0, 0.0425, 1},  {1, 0.615, 0},      {1, 0.46125, 0.5},
  };
  for (const auto& c : cases) {
    // Dividing by 0.68 turns the wanted distance into a grey step. For 0.615 the grey reaches
    // about 1.10, so that case relies on weight not clamping its input to 1.
    const double delta = c.distance / 0.68;
    const ColorReplacement r{{0.2, 0.2, 0.2}, {1, 0, 0}, c.range};
    EXPECT_NEAR(TreatmentRenderer::weight({0.2 + delta, 0.2 + delta, 0.2 + delta}, r), c.expected, 1e-9)
        << c.range << " " << c.distance;
  }
}

TEST(TreatmentRenderer, TwoInksPrintBlackInTheDarkInkAndWhiteInTheLight) {
  IconPixels pixels = raster({0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 128, 9, 8, 7, 0});
  TreatmentRenderer::recolor(pixels, ArtworkTreatment{ArtworkColorMode::inks});
  // In the third pixel 19 × 128 / 255 is 9.54 and 31 × 128 / 255 is 15.56. No single way of
  // rounding these gives 10 and 15, so alpha has to be applied to the unrounded ink.
  EXPECT_EQ(firstRow(pixels), (std::vector<std::uint8_t>{19, 31, 56, 255,     // midnight
                                                         255, 236, 199, 255,  // cream
                                                         10, 15, 28, 128,     // midnight × alpha
                                                         9, 8, 7, 0}));       // alpha 0 untouched
  // Brightness in between blends the inks: mid grey 0.5 gives their mean.
  IconPixels grey = raster({128, 128, 128, 255});
  TreatmentRenderer::recolor(grey, ArtworkTreatment{ArtworkColorMode::inks, {}, {0, 0, 0}, {1, 0.5, 0}});
  EXPECT_EQ(firstRow(grey)[0], 128);
  EXPECT_EQ(firstRow(grey)[1], 64);
  EXPECT_EQ(firstRow(grey)[2], 0);
}

TEST(TreatmentRenderer, ReplaceColorsTakesTheStrongestReplacementShadedByBrightness) {
  const ColorReplacement toBlue{{0.8, 0.2, 0.2}, {0.2, 0.4, 0.8}};
  const ColorReplacement greyToOrange{{0.4, 0.4, 0.4}, {0.8, 0.4, 0.3}};
  const ColorReplacement inactive{{0, 0, 1}, {0, 0, 1}};
  const ArtworkTreatment treatment{ArtworkColorMode::replace, {inactive, toBlue, greyToOrange}};
  IconPixels pixels = raster({204, 51, 51, 255,    // exactly the red source: exactly its target
                              0, 0, 255, 255,      // far from every source, and only an inactive one: unchanged
                              51, 51, 51, 255,     // half the grey source's brightness: target halved
                              102, 25, 25, 128});  // near the red source at half alpha, a shade darker
  TreatmentRenderer::recolor(pixels, treatment);
  // The last pixel un-premultiplies to about (0.797, 0.195, 0.195), brightness 0.3232 against the
  // source's 0.3276. The target is scaled by that ratio, 0.987, and multiplied by 128 again: 25.3,
  // 50.5 and 101.0.
  EXPECT_EQ(firstRow(pixels),
            (std::vector<std::uint8_t>{51, 102, 204, 255, 0, 0, 255, 255, 102, 51, 38, 255, 25, 51, 101, 128}));
}

TEST(TreatmentRenderer, TheLaterOfTwoEquallyStrongReplacementsLoses) {
  const ColorReplacement first{{0.8, 0.2, 0.2}, {0, 1, 0}};
  const ColorReplacement second{{0.8, 0.2, 0.2}, {0, 0, 1}};
  IconPixels pixels = raster({204, 51, 51, 255});
  // The pixel equals both sources, so both weights are 1. A later replacement must be strictly
  // stronger to win, and green stays.
  TreatmentRenderer::recolor(pixels, ArtworkTreatment{ArtworkColorMode::replace, {first, second}});
  EXPECT_EQ(firstRow(pixels)[1], 255);
  EXPECT_EQ(firstRow(pixels)[2], 0);
}

TEST(TreatmentRenderer, RenderReturnsTheInputWhenNothingNeedsRendering) {
  const QImage input = testing::filledImage(37, 37, 0xff204060);
  const ArtworkTreatment untouched[] = {
      ArtworkTreatment{},
      ArtworkTreatment{ArtworkColorMode::tint},
      ArtworkTreatment{ArtworkColorMode::replace, {{{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}, 0.9}}},
      ArtworkTreatment{ArtworkColorMode::original, {{{0.1, 0.2, 0.3}, {1, 0, 0}}}},
  };
  for (const auto& t : untouched) {
    const QImage out = TreatmentRenderer::render(input, t);
    // An equal cacheKey means the same image data came back and not a redrawn copy.
    EXPECT_EQ(out.cacheKey(), input.cacheKey());
    EXPECT_EQ(out.size(), QSize(37, 37));
  }
  EXPECT_TRUE(TreatmentRenderer::render(QImage(), ArtworkTreatment{ArtworkColorMode::inks}).isNull());
}

TEST(TreatmentRenderer, RenderedArtworkHasTheRequestedSideAndTheInputsMeasure) {
  QImage input = testing::filledImage(64, 64, 0xff000000);
  input.setDevicePixelRatio(2);
  const QImage out = TreatmentRenderer::render(input, ArtworkTreatment{ArtworkColorMode::inks}, 16);
  EXPECT_EQ(out.size(), QSize(16, 16));
  // 64 pixels at ratio 2 measure 32, so the 16 pixels must carry ratio 0.5.
  EXPECT_EQ(out.deviceIndependentSize(), QSizeF(32, 32));
  // Checking the whole image includes its edges, where resampling could leave a half-transparent
  // rim.
  for (QRgb p : testing::argbPixels(out.convertToFormat(QImage::Format_ARGB32_Premultiplied))) {
    EXPECT_EQ(p, qRgba(19, 31, 56, 255));
  }
}

}  // namespace
}  // namespace kd
