/*
 * Checks tint fills, ink bitmaps, artwork tinting and badge plates by drawing them and reading
 * single pixels back. Expected values are premultiplied ARGB, so colour bytes already carry the
 * alpha. Drawing tests go through an IconCanvas, whose frame is read only after finish(), with a
 * new canvas for each case.
 */
#include "artwork/compositor/PaintDrawing.h"

#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

using testing::argbAt;

const AnimationTint kRedToBlue{1, 0, 0, GradientStop{0, 0, 1}, std::nullopt};

// Eight pixels span 256 units, so 128 units cover four rows. Half opacity rounds to alpha 0x80,
// and premultiplied white then has 0x80 in its colour bytes too.
TEST(PaintDrawing, SolidFillCoversTheRectangleAtTheOpacity) {
  IconCanvas canvas(8);
  fill(AnimationTint{}, canvas.painter(), QRectF(0, 0, 256, 128), 0.5);
  const QImage frame = canvas.finish();
  // y-up: the lower half of the canvas is the bottom four rows of the bitmap.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(argbAt(frame, 3, y), y < 4 ? 0u : 0x80808080u) << y;
  EXPECT_EQ(frame.deviceIndependentSize(), QSizeF(256, 256));
}

// Samples lie at the two ends of each gradient, halfway along the other axis for across and down.
// An unset direction must give the same corners as diagonal. The margins of 5 allow for pixel
// centres lying slightly inside the gradient's ends.
TEST(PaintDrawing, GradientsRunAlongTheirDirection) {
  const struct {
    std::optional<GradientDirection> direction;
    QPoint redPixel, bluePixel;
  } cases[] = {
      {std::nullopt, {0, 0}, {255, 255}},
      {GradientDirection::diagonal, {0, 0}, {255, 255}},
      {GradientDirection::across, {0, 128}, {255, 128}},
      {GradientDirection::down, {128, 0}, {128, 255}},
  };
  for (const auto& c : cases) {
    AnimationTint tint = kRedToBlue;
    tint.gradientDirection = c.direction;
    IconCanvas canvas(256);
    fill(tint, canvas.painter(), QRectF(0, 0, 256, 256));
    const QImage frame = canvas.finish();
    const QRgb red = argbAt(frame, c.redPixel.x(), c.redPixel.y());
    const QRgb blue = argbAt(frame, c.bluePixel.x(), c.bluePixel.y());
    EXPECT_GT(qRed(red), 250);
    EXPECT_LT(qBlue(red), 5);
    EXPECT_GT(qBlue(blue), 250);
    EXPECT_LT(qRed(blue), 5);
  }
}

// An opacity of 0.25 is 63.75 of 255, rounded to 0x40 for both the alpha and the premultiplied
// green.
TEST(PaintDrawing, InkCoversTheWholeBitmap) {
  for (QRgb p : testing::argbPixels(ink(AnimationTint{0, 1, 0}, QSize(4, 3), 0.25))) EXPECT_EQ(p, 0x40004000u);
  AnimationTint across = kRedToBlue;
  across.gradientDirection = GradientDirection::across;
  const QImage row = ink(across, QSize(256, 1), 1);
  EXPECT_GT(qRed(argbAt(row, 0, 0)), 250);
  EXPECT_GT(qBlue(argbAt(row, 255, 0)), 250);
}

TEST(PaintDrawing, TintingThroughABlendKeepsTheArtworksAlpha) {
  // White at 0.65 over black gives 0.65 × 255 = 165.75, rounded to 0xa6 on an opaque pixel.
  const struct {
    const char* name;
    QRgb artwork;
    ArtworkBlend blend;
    AnimationTint paint;
    double opacity;
    QRgb expected;
  } cases[] = {
      {"multiply white by red", 0xffffffff, ArtworkBlend::multiply, {1, 0, 0}, 1, 0xffff0000},
      {"normal at 0.65", 0xff000000, ArtworkBlend::normal, {1, 1, 1}, 0.65, 0xffa6a6a6},
      {"color keeps the artwork's luminosity", 0xff808080, ArtworkBlend::color, {1, 0, 0}, 1, 0xffff4a4a},
      // The black backdrop shows through a half-transparent pixel, which is then faded again.
      {"half alpha at opacity 0 darkens", 0x80808080, ArtworkBlend::normal, {1, 0, 0}, 0, 0x80404040},
  };
  for (const auto& c : cases) {
    const QImage out = applying(c.blend, testing::filledImage(8, 8, c.artwork), c.paint, c.opacity);
    // The artwork is one flat colour, so stretching 8 pixels to 512 leaves it unchanged and an
    // inner pixel stands for the whole raster.
    EXPECT_EQ(argbAt(out, 100, 300), c.expected) << c.name << std::hex << " " << argbAt(out, 100, 300);
  }
  // Source-in keeps transparent pixels transparent whatever the blend's own rule does.
  for (ArtworkBlend blend : {ArtworkBlend::normal, ArtworkBlend::plusDarker, ArtworkBlend::color}) {
    const QImage out = applying(blend, testing::filledImage(8, 8, 0), kRedToBlue, 1);
    for (QRgb p : testing::argbPixels(out)) ASSERT_EQ(p, 0u) << rawValue(blend);
  }
  // Artwork larger than the raster is scaled down to it, so the result's size does not depend on
  // the input's.
  const QImage large = applying(ArtworkBlend::screen, testing::filledImage(1024, 1024, 0xff102030), kRedToBlue, 1);
  EXPECT_EQ(large.size(), QSize(kTintRasterSide, kTintRasterSide));
  EXPECT_EQ(large.deviceIndependentSize(), QSizeF(256, 256));
  EXPECT_TRUE(applying(ArtworkBlend::normal, QImage(), kRedToBlue, 1).isNull());
}

TEST(PaintDrawing, PlatesDrawThroughTheirModeInsideTheirPath) {
  const struct {
    std::optional<ArtworkBlend> blend;
    ArtworkBlend mode;
  } modes[] = {{std::nullopt, ArtworkBlend::normal},
               {ArtworkBlend::linearBurn, ArtworkBlend::plusDarker},
               {ArtworkBlend::plusDarker, ArtworkBlend::plusDarker},
               {ArtworkBlend::softLight, ArtworkBlend::softLight}};
  for (const auto& m : modes) EXPECT_EQ(mode(BadgeBackground{{}, 1, m.blend}), m.mode);

  // Expected values start from grey 128. Plus darker adds the channels and subtracts 255: blue
  // 0.75 is 191, and 128 + 191 − 255 = 64, or 0x40. White at half opacity gives 128 + 128 × 127 /
  // 255, about 192, or 0xc0.
  const struct {
    BadgeBackground plate;
    QRgb inside;
  } cases[] = {
      {BadgeBackground{{1, 0, 0}, 1, ArtworkBlend::multiply}, 0xff800000},
      {BadgeBackground{{1, 1, 0.75}, 1, ArtworkBlend::plusDarker}, 0xff808040},
      {BadgeBackground{{1, 1, 1}, 0.5, std::nullopt}, 0xffc0c0c0},
  };
  for (const auto& c : cases) {
    IconCanvas canvas(256);
    canvas.painter().fillRect(QRectF(0, 0, 256, 256), QColor(128, 128, 128));
    QPainterPath path;
    path.addRoundedRect(QRectF(32, 32, 192, 192), 8, 8);
    fill(c.plate, canvas.painter(), path);
    const QImage frame = canvas.finish();
    EXPECT_EQ(argbAt(frame, 128, 128), c.inside);
    // The corner's arc is centred on (40, 40) with radius 8; this pixel's centre is about 9.2
    // away, far enough that edge smoothing does not reach it.
    EXPECT_EQ(argbAt(frame, 33, 33), 0xff808080u) << "the rounded corner stays outside";
    EXPECT_EQ(argbAt(frame, 10, 128), 0xff808080u);
  }
}

}  // namespace
}  // namespace kd
