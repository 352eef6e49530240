#include "artwork/compositor/BlendModes.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// Expected values worked out from the published blend formulas (W3C Compositing and
// Blending Level 1; linear burn as max(0, Cb + Cs − 1)) for the pairs (Cb, Cs) below.
TEST(BlendModes, SeparableModesFollowThePublishedFormulas) {
  const std::pair<double, double> pairs[] = {{0.2, 0.8}, {0.9, 0.3}, {0.6, 0.7}, {0.1, 0.4}};
  const struct {
    ArtworkBlend blend;
    double expected[4];
  } cases[] = {
      {ArtworkBlend::normal, {0.8, 0.3, 0.7, 0.4}},
      {ArtworkBlend::overlay, {0.32, 0.86, 0.76, 0.08}},
      {ArtworkBlend::softLight, {0.3488, 0.864, 0.669839, 0.082}},
      {ArtworkBlend::multiply, {0.16, 0.27, 0.42, 0.04}},
      {ArtworkBlend::screen, {0.84, 0.93, 0.88, 0.46}},
      {ArtworkBlend::linearBurn, {0, 0.2, 0.3, 0}},
      {ArtworkBlend::hardLight, {0.68, 0.54, 0.76, 0.08}},
      {ArtworkBlend::difference, {0.6, 0.6, 0.1, 0.3}},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(blendComponent(c.blend, pairs[i].first, pairs[i].second), c.expected[i], 1e-6)
          << rawValue(c.blend) << " " << i;
    }
  }
}

TEST(BlendModes, ColorTakesHueAndSaturationFromTheSourceAndLuminosityFromTheBackdrop) {
  const struct {
    std::array<double, 3> backdrop, source, expected;
  } cases[] = {
      {{0.2, 0.6, 0.9}, {0.8, 0.3, 0.5}, {0.841, 0.341, 0.541}},
      {{0.9, 0.9, 0.9}, {1, 0, 0}, {1, 0.857143, 0.857143}},  // clipped above 1
      {{0.05, 0.05, 0.05}, {0, 0, 1}, {0, 0, 0.454545}},      // clipped below 0
  };
  for (const auto& c : cases) {
    const auto out = blendColor(c.backdrop, c.source);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6);
  }
}

TEST(BlendModes, PixelsCompositeWithTheirAlphas) {
  const struct {
    ArtworkBlend blend;
    PremultipliedRgba backdrop, source, expected;
  } cases[] = {
      // Opaque over opaque: the blend function alone.
      {ArtworkBlend::multiply, {0.2, 0.9, 0.6, 1}, {0.8, 0.3, 0.7, 1}, {0.16, 0.27, 0.42, 1}},
      // A half-transparent source mixes the blend with the backdrop.
      {ArtworkBlend::multiply, {0.2, 0.9, 0.6, 1}, {0.4, 0.15, 0.35, 0.5}, {0.18, 0.585, 0.51, 1}},
      {ArtworkBlend::normal, {0.2, 0.9, 0.6, 1}, {0.4, 0.15, 0.35, 0.5}, {0.5, 0.6, 0.65, 1}},
      // Over a transparent backdrop every mode shows the source.
      {ArtworkBlend::difference, {0, 0, 0, 0}, {0.4, 0.15, 0.35, 0.5}, {0.4, 0.15, 0.35, 0.5}},
      {ArtworkBlend::plusDarker, {0, 0, 0, 0}, {0.4, 0.15, 0.35, 0.5}, {0.4, 0.15, 0.35, 0.5}},
      // Plus darker of opaque pixels is the linear burn.
      {ArtworkBlend::plusDarker, {0.2, 0.9, 0.6, 1}, {0.8, 0.3, 0.7, 1}, {0, 0.2, 0.3, 1}},
      {ArtworkBlend::linearBurn, {0.2, 0.9, 0.6, 1}, {0.8, 0.3, 0.7, 1}, {0, 0.2, 0.3, 1}},
      // Half-transparent backdrop under an opaque source: 0.8 × 0.5 + 0.5 × screen(0.4, 0.8).
      {ArtworkBlend::screen, {0.2, 0.2, 0.2, 0.5}, {0.8, 0.8, 0.8, 1}, {0.84, 0.84, 0.84, 1}},
  };
  for (const auto& c : cases) {
    const auto out = blendPixel(c.blend, c.backdrop, c.source);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-9) << rawValue(c.blend) << " " << i;
  }
}

TEST(BlendModes, ImagesBlendPixelByPixel) {
  QImage backdrop = testing::argbRowImage({0xff336699, 0x00000000, 0xffffffff, 0xff808080});
  const QImage source = testing::argbRowImage({0x00000000, 0xff102030, 0xff000000, 0xffff0000});
  blendOnto(backdrop, source, ArtworkBlend::multiply);
  EXPECT_EQ(testing::argbPixels(backdrop), (std::vector<QRgb>{0xff336699, 0xff102030, 0xff000000, 0xff800000}));
}

}  // namespace
}  // namespace kd
