/*
 * Checks the base artwork from source choice to treatment, using small one-colour PNGs whose
 * results can be worked out by hand. Most checks read the centre pixel, where a flat picture shows
 * the colour arithmetic without border effects. Caching is observed through QImage::cacheKey(),
 * which is equal for images sharing the same pixel data. The cache outlives each test, so a test
 * may meet entries left by an earlier one.
 */
#include "artwork/compositor/StyleArtwork.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/TestPixels.h"

#include <QColor>

#include <gtest/gtest.h>

#include <thread>

namespace kd {
namespace {

using testing::argbAt;

const QByteArray kWhite = pngData(testing::filledImage(16, 16, 0xffffffff));
const QByteArray kRed = pngData(testing::filledImage(16, 16, 0xffff0000));

// Converted first because argbAt reads raw 32-bit pixels, while a decoded PNG may come in another
// format.
QRgb centre(const QImage& image) {
  const QImage p = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return argbAt(p, p.width() / 2, p.height() / 2);
}

// Alpha must be exactly 255, which also makes the premultiplied channels equal to the plain
// colour.
void expectColour(QRgb actual, int r, int g, int b, int tolerance, const char* what) {
  EXPECT_NEAR(qRed(actual), r, tolerance) << what;
  EXPECT_NEAR(qGreen(actual), g, tolerance) << what;
  EXPECT_NEAR(qBlue(actual), b, tolerance) << what;
  EXPECT_EQ(qAlpha(actual), 255) << what;
}

TEST(StyleArtwork, PlainStylesReturnTheStartingImage) {
  const QImage plain = base(Style{}, std::nullopt, kRed);
  // The size stays at 16 × 16 pixels, showing that an untouched base is not scaled to the canvas.
  EXPECT_EQ(plain.size(), QSize(16, 16));
  EXPECT_EQ(centre(plain), 0xffff0000u);
  EXPECT_TRUE(base(Style{}, std::nullopt, std::nullopt).isNull()) << "an installed app without artwork";
  EXPECT_TRUE(base(Style{}, std::nullopt, QByteArray("not a picture")).isNull());
  // Without data the product's own icon is the start.
  const ProductIcon icons = [](Product) { return testing::filledImage(8, 8, 0xff0000ff); };
  EXPECT_EQ(centre(base(Style{}, Product::claude, std::nullopt, icons)), 0xff0000ffu);
  EXPECT_EQ(centre(sourceImage(Style{}, Product::claude, kRed, icons)), 0xffff0000u) << "data comes first";
}

TEST(StyleArtwork, CustomArtworkIsSquaredOrUsedAsItIs) {
  Style wide;
  wide.customIcon = pngData(testing::filledImage(512, 256, 0xff00ff00));
  const QImage squared = sourceImage(wide, std::nullopt, kRed);
  EXPECT_EQ(squared.deviceIndependentSize(), QSizeF(256, 256));
  const QImage pixels = squared.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The artwork is drawn 256 × 128 units, centred vertically.
  EXPECT_EQ(argbAt(pixels, pixels.width() / 2, pixels.height() / 8), 0u);
  EXPECT_EQ(argbAt(pixels, pixels.width() / 2, pixels.height() / 2), 0xff00ff00u);
  // The artwork fills the height from 1/4 to 3/4, so 3/8 lies inside it while 1/8 and 7/8 fall in
  // the clear bands. Column 0 shows that it spans the full width.
  EXPECT_EQ(argbAt(pixels, 0, pixels.height() * 3 / 8), 0xff00ff00u);
  EXPECT_EQ(argbAt(pixels, pixels.width() / 2, pixels.height() * 7 / 8), 0u);

  Style square;
  square.customIcon = pngData(testing::filledImage(1024, 1024, 0xff00ff00));
  // Square artwork keeps its own pixel size.
  EXPECT_EQ(sourceImage(square, std::nullopt, kRed).size(), QSize(1024, 1024));

  // Custom chosen but missing or unreadable: the original artwork.
  Style missing;
  missing.artworkSource = ArtworkSource::custom;
  EXPECT_EQ(centre(sourceImage(missing, std::nullopt, kRed)), 0xffff0000u);
  missing.customIcon = QByteArray("not a picture");
  EXPECT_EQ(centre(sourceImage(missing, std::nullopt, kRed)), 0xffff0000u);
  // The original source ignores custom artwork.
  square.artworkSource = ArtworkSource::original;
  EXPECT_EQ(centre(sourceImage(square, std::nullopt, kRed)), 0xffff0000u);
}

// A hue shift is the platform's hue filter in the original, which is not specified to the
// pixel: the hue of the result is checked within 10 degrees.
TEST(StyleArtwork, AHueAloneShiftsHuesOrTintsChatsOwnArtwork) {
  Style hue;
  hue.hue = 30;
  // The artwork is a muted red of hue 0, so a shift by 30 should land near 30. White would not do,
  // as it has no hue to rotate.
  const QImage rotated = base(hue, Product::claude, pngData(testing::filledImage(8, 8, qRgb(204, 102, 102))));
  EXPECT_NEAR(QColor(centre(rotated)).hsvHueF() * 360, 30, 10);

  // Chat's own artwork: channels multiplied by white blended 0.47 of the way towards the
  // colour of hue 210°, saturation 0.86: (0.14, 0.57, 1).
  expectColour(centre(base(hue, Product::chat, kWhite)), 152, 204, 255, 2, "chat");
  Style small = hue;
  small.hue = 10;  // f = 0.4 × 0.47 = 0.188 towards the colour of hue 190°
  const QColor target = QColor::fromHsvF(190.0f / 360, 0.86f, 1);
  // The expected colour comes to about (214, 248, 255): red is 255 × (1 + 0.188 × (0.14 − 1)).
  expectColour(centre(base(small, Product::chat, kWhite)), std::lround(255 * (1 + 0.188 * (target.redF() - 1))),
               std::lround(255 * (1 + 0.188 * (target.greenF() - 1))), 255, 2, "chat, 10 degrees");

  // Chat with custom artwork rotates hues like any other product.
  Style custom = hue;
  custom.customIcon = pngData(testing::filledImage(8, 8, qRgb(204, 102, 102)));
  // The multiplication used for chat's own artwork would give about (122, 81, 102) here, a hue
  // near 329, so the check tells the two paths apart.
  EXPECT_NEAR(QColor(centre(base(custom, Product::chat, kWhite))).hsvHueF() * 360, 30, 10);
}

TEST(StyleArtwork, TintsBlendTheSelectedTintAtOpacity065) {
  Style red;
  // The hue is set as well, to prove that an explicit tint overrides it.
  red.hue = 30;
  red.artworkTint = AnimationTint{1, 0, 0};
  // Red at opacity 0.65 over white leaves 255 × 0.35 ≈ 89 in green and blue.
  expectColour(centre(base(red, Product::claude, kWhite)), 255, 89, 89, 1, "the tint wins over the hue");
  Style on;
  on.tintEnabled = true;
  expectColour(centre(base(on, std::nullopt, kWhite)), 152, 197, 255, 1, "the default light blue");
  // Unlike the plain base, a tinted one measures 256 units even though its source has 16 pixels.
  EXPECT_EQ(base(on, std::nullopt, kWhite).deviceIndependentSize(), QSizeF(256, 256));
}

TEST(StyleArtwork, TwoInksTurnBlackArtworkIntoTheDarkInkEverywhere) {
  Style style;
  style.treatment = ArtworkTreatment{ArtworkColorMode::inks};
  const QImage treated = base(style, std::nullopt, pngData(testing::filledImage(1024, 1024, 0xff000000)));
  EXPECT_EQ(treated.size(), QSize(1024, 1024));
  const QImage exported = artwork(treated, style, std::nullopt, {.rasterSide = 1024});
  // ASSERT stops at the first wrong pixel; EXPECT could report more than a million failures. Black
  // has brightness 0, so only the dark ink remains.
  for (QRgb p : testing::argbPixels(exported)) ASSERT_EQ(p, qRgba(19, 31, 56, 255));
}

TEST(StyleArtwork, RenderedBasesAreCachedByTheirInputs) {
  Style style;
  style.treatment = ArtworkTreatment{ArtworkColorMode::replace, {{{1, 0, 0}, {0, 0, 1}}}};
  const QImage first = base(style, std::nullopt, kRed);
  // The artwork matches the replaced red exactly, so its weight is 1 and the target blue comes out
  // unshaded.
  EXPECT_EQ(centre(first), 0xff0000ffu);
  EXPECT_EQ(base(style, std::nullopt, kRed).cacheKey(), first.cacheKey());
  Style hueOutsideTint = style;
  hueOutsideTint.hue = 45;
  // The hue is no part of the key in replace mode, so this is a hit on the same entry.
  EXPECT_EQ(base(hueOutsideTint, std::nullopt, kRed).cacheKey(), first.cacheKey());
  // One level less red changes the encoded bytes and with them the key.
  EXPECT_NE(base(style, std::nullopt, pngData(testing::filledImage(16, 16, 0xfffe0000))).cacheKey(), first.cacheKey());
  Style wider = style;
  wider.treatment->replacements[0].range = 0.9;
  EXPECT_NE(base(wider, std::nullopt, kRed).cacheKey(), first.cacheKey());

  // Replacements that change nothing are not rendered, so nothing is cached.
  Style inactive;
  inactive.treatment = ArtworkTreatment{ArtworkColorMode::replace, {{{1, 0, 0}, {1, 0, 0}}}};
  // Each call decodes the PNG afresh, so the two images share no pixel data.
  EXPECT_NE(base(inactive, std::nullopt, kRed).cacheKey(), base(inactive, std::nullopt, kRed).cacheKey());
  EXPECT_EQ(base(inactive, std::nullopt, kRed).size(), QSize(16, 16));
}

TEST(StyleArtwork, BasesMayBeMadeOnSeveralThreads) {
  Style style;
  style.treatment = ArtworkTreatment{ArtworkColorMode::inks};
  std::vector<QRgb> centres(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    // All threads ask for the same key, so they may race to render it. The index is captured by
    // value because the loop goes on changing it, and each thread writes only its own element of a
    // vector that is never resized.
    threads.emplace_back([&, i] { centres[i] = centre(base(style, std::nullopt, kWhite)); });
  }
  for (auto& t : threads) t.join();
  // Read only after every join. White has brightness 1 and so becomes the light ink, whichever
  // thread made the picture.
  for (QRgb c : centres) EXPECT_EQ(c, qRgba(255, 236, 199, 255));
}

}  // namespace
}  // namespace kd
