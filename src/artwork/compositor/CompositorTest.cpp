/*
 * Renders small solid images through the compositor and compares single pixels and reported
 * regions with values worked out by hand. Tests of drawn frames mostly call frame(), which
 * defaults the raster to 256 pixels so that canvas units and pixels agree, then sample the result
 * with at(). Regions arrive through a PreviewTargets passed by pointer, so it is declared before
 * the call and read after it. Emblem placement, the tile mask and thumbnails are checked by
 * calling their functions directly.
 */
#include "artwork/compositor/Compositor.h"

#include "artwork/compositor/Renderers.h"
#include "artwork/compositor/TestPixels.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace kd {
namespace {

using testing::argbAt;

const QImage kOpaque = testing::filledImage(256, 256, 0xffffffff);

// A canvas point (x, y up) of a 256-pixel frame.
QRgb at(const QImage& frame, double x, double y) {
  // Rows count downwards, so y = 127.5 gives 128.5, cut to row 128, which spans canvas y 127 to
  // 128. y has to stay above 0, since 0 would give row 256, one past the last.
  return argbAt(frame, static_cast<int>(x), static_cast<int>(256 - y));
}

QImage frame(const Style& style, std::optional<double> used, ArtworkOptions options = {},
             const QImage& base = kOpaque) {
  // A side of 256 pixels makes one canvas unit one pixel, which at() relies on; a side set by the
  // test is kept.
  options.rasterSide = options.rasterSide.value_or(256);
  return artwork(base, style, used, options);
}

TEST(Compositor, UsageFillRisesWithThePercentage) {
  // The fill line sits at 26 + 205 * used / 100, so 50 gives 26 + 102.5 = 128.5. The ends do not
  // follow this: 0 and NaN report no region, and 100 or more covers the full 256 instead of
  // stopping at 231.
  const struct {
    std::optional<double> used;
    std::optional<QRectF> usage;
  } cases[] = {
      {std::nullopt, std::nullopt},   {0, std::nullopt},
      {50, QRectF(0, 0, 256, 128.5)}, {100, QRectF(0, 0, 256, 256)},
      {150, QRectF(0, 0, 256, 256)},  {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) {
    PreviewTargets targets;
    frame(Style{}, c.used, {.targets = &targets});
    EXPECT_EQ(targets.rect("Usage"), c.usage) << c.used.value_or(-1);
  }
  // Source-atop: the usage colour at opacity 0.62 over white, then white above the fill.
  const QImage half = frame(Style{}, 50);
  // With 0.62 of the usage colour over white, 0.38 of the white stays: red is 255 * (0.093 + 0.38)
  // = 120.6, so 121. The tolerance of 1 leaves room for 8-bit rounding.
  const QRgb filled = at(half, 100, 100);
  EXPECT_NEAR(qRed(filled), std::lround(255 * (0.62 * 0.15 + 0.38)), 1);
  EXPECT_NEAR(qGreen(filled), std::lround(255 * (0.62 * 0.16 + 0.38)), 1);
  EXPECT_NEAR(qBlue(filled), std::lround(255 * (0.62 * 0.19 + 0.38)), 1);
  EXPECT_EQ(qAlpha(filled), 255);
  // Row 127 spans 128 to 129 and is only half covered by a fill that ends at 128.5, so the samples
  // come from the rows on either side of it.
  EXPECT_EQ(at(half, 100, 127.5), filled) << "just below 128.5";
  EXPECT_EQ(at(half, 100, 129.5), 0xffffffffu) << "just above";
  // Nothing is filled where the artwork is transparent.
  QImage leftHalf = kOpaque.copy();
  for (int y = 0; y < 256; ++y) std::fill_n(reinterpret_cast<QRgb*>(leftHalf.scanLine(y)), 128, 0u);
  EXPECT_EQ(at(frame(Style{}, 50, {}, leftHalf), 20, 20), 0u);
  // The remaining percentage fills from the other end of the scale.
  Style remaining;
  remaining.showsRemaining = true;
  PreviewTargets targets;
  frame(remaining, 30, {.targets = &targets});
  EXPECT_EQ(targets.rect("Usage"), QRectF(0, 0, 256, 205 * 0.7 + 26));
}

TEST(Compositor, WaterMarksItsRegionAndDrawsNoGlow) {
  Style water;
  water.waterEnabled = true;
  water.fillEdge = true;
  // Water height is 205 * used / 100 measured from y = 26, so 30 gives 61.5. 0.5 would give 1.025
  // and 0 nothing, but both are raised to 2, where a plain fill at 0 reports no region.
  const struct {
    double used;
    QRectF usage;
  } cases[] = {{30, {26, 26, 205, 61.5}}, {0.5, {26, 26, 205, 2}}, {0, {26, 26, 205, 2}}};
  for (const auto& c : cases) {
    PreviewTargets targets;
    const QImage out = frame(water, c.used, {.targets = &targets});
    EXPECT_EQ(targets.rect("Usage"), c.usage) << c.used;
    EXPECT_EQ(at(out, 100, 20), 0xffffffffu) << "no fill colour, no glow";
  }
}

// A stand-in water renderer: its frame is blue up to the level and clear above it.
TEST(Compositor, AHandedInWaterFrameFillsTheUsageRegionOverOpaqueArtwork) {
  constexpr QRgb kWater = 0xff0000ffu;
  std::optional<WaterFrameInput> asked;
  Renderers renderers;
  renderers.waterFrame = [&](const WaterFrameInput& input) {
    asked = input;
    QImage out = testing::filledImage(128, 128, 0);
    // At level 0.6 the surface is at row round(128 * 0.4) = 51, so rows 51 to 127 are blue.
    const int surface = static_cast<int>(std::lround(128 * (1 - input.level)));
    QPainter(&out).fillRect(0, surface, 128, 128 - surface, QColor::fromRgba(kWater));
    return out;
  };
  // The left half opaque, the right half clear: water lands on the left only.
  QImage base = testing::filledImage(256, 256, 0);
  QPainter(&base).fillRect(0, 0, 128, 256, Qt::white);
  Style water;
  water.waterEnabled = true;
  water.waterRefraction = 0.4;

  PreviewTargets targets;
  const QImage out =
      frame(water, 60,
            {.waterTime = 1.5, .waterTilt = 0.2, .waterKick = 0.1, .targets = &targets, .renderers = &renderers}, base);
  ASSERT_TRUE(asked);
  EXPECT_DOUBLE_EQ(asked->level, 0.6);
  EXPECT_EQ((std::tuple{asked->slope, asked->time, asked->kick, asked->refraction}), (std::tuple{0.2, 1.5, 0.1, 0.4}));
  EXPECT_EQ(asked->color, water.liquidColor());
  // Equal cache keys mean the renderer got the very same pixel data, not a converted copy.
  EXPECT_EQ(asked->base.cacheKey(), base.cacheKey());

  // If the region is missing, the empty rectangle makes the comparison fail without dereferencing
  // nothing. The expected height is 205 * 0.6 = 123, so the centre is at y = 87.5 and the top at
  // 149.
  const QRectF usage = targets.rect("Usage").value_or(QRectF());
  EXPECT_EQ(usage, QRectF(26, 26, 205, 123));
  EXPECT_EQ(at(out, 60, usage.center().y()), kWater) << "inside the region, over the artwork";
  EXPECT_EQ(at(out, 200, usage.center().y()), 0u) << "no water over clear pixels";
  EXPECT_EQ(at(out, 60, 220), 0xffffffffu) << "above the level";

  // Without a water renderer the fill draws nothing.
  EXPECT_EQ(at(frame(water, 60, {}, base), 60, usage.center().y()), 0xffffffffu);
}

TEST(Compositor, BlendedFillsUseTheTintedBase) {
  const QImage red = testing::filledImage(64, 64, 0xffff0000);
  EXPECT_EQ(at(frame(Style{}, 50, {.blendedFill = red}), 100, 100), at(frame(Style{}, 50), 100, 100))
      << "a plain fill ignores the ready-made tint";
  Style multiply;
  multiply.usageBlend = ArtworkBlend::multiply;
  // Pure red comes out, so the ready-made picture lands unchanged: the usage colour and its
  // opacity are not applied on top.
  EXPECT_EQ(at(frame(multiply, 50, {.blendedFill = red}), 100, 100), 0xffff0000u);
  EXPECT_EQ(at(frame(multiply, 50, {.blendedFill = red}), 100, 200), 0xffffffffu) << "above the fill";
  // Without one, the base is tinted: white multiplied by the usage colour at opacity 0.62.
  const QRgb tinted = at(frame(multiply, 50), 100, 100);
  EXPECT_NEAR(qRed(tinted), std::lround(255 * (0.62 * 0.15 + 0.38)), 1);
}

TEST(Compositor, TheFillEdgeGlowsOnDrawnPixelsBelowAFullFill) {
  Style glowing;
  glowing.fillEdge = true;
  const QImage plain = frame(Style{}, 50);
  const QImage glow = frame(glowing, 50);
  EXPECT_GT(qRed(at(glow, 128, 128.5)), qRed(at(plain, 128, 128.5)) + 20) << "on the line at 128.5";
  EXPECT_EQ(at(glow, 128, 60), at(plain, 128, 60)) << "away from the line";
  EXPECT_EQ(frame(glowing, 100), frame(Style{}, 100)) << "no glow at 100%";
  // The label is hidden so that only the fill and its glow could leave a pixel on the transparent
  // artwork.
  glowing.hidePercentage = true;
  QImage transparent = testing::filledImage(256, 256, 0);
  for (QRgb p : testing::argbPixels(frame(glowing, 50, {}, transparent))) ASSERT_EQ(p, 0u);
}

TEST(Compositor, LayersChooseWhatIsDrawn) {
  Style style;
  style.emblem = pngData(testing::filledImage(8, 8, 0xff00ff00));
  PreviewTargets background, foreground;
  const QImage back = frame(style, 50, {.layer = ArtworkLayer::background, .targets = &background});
  const QImage front = frame(style, 50, {.layer = ArtworkLayer::foreground, .targets = &foreground});
  std::vector<std::string> names;
  for (const auto& r : background.regions()) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Artwork", "Usage"}));
  names.clear();
  for (const auto& r : foreground.regions()) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Emblem", "Percentage"}));
  EXPECT_EQ(at(back, 180, 50), at(frame(Style{}, 50), 180, 50)) << "no emblem behind";
  EXPECT_EQ(at(front, 128, 200), 0u) << "no base in front";
  EXPECT_EQ(at(front, 186, 70), 0xff00ff00u) << "the emblem in front";
}

TEST(Compositor, EmblemBoxesFollowThePositionName) {
  // Boxes keep 37 units from the canvas edges: a right or top box of 65 starts at 256 - 37 - 65 =
  // 154. The image is fitted into the box with its proportions kept, and centred: 130 by 65
  // becomes 65 by 32.5, raised by 16.25, and 200 by 400 in a box of 100 becomes 50 by 100, moved
  // in by 25.
  const struct {
    const char* corner;
    double size;
    QSizeF image;
    QRectF rect;
  } cases[] = {
      {"Top right", 65, {65, 65}, {154, 154, 65, 65}},
      {"Bottom left", 65, {65, 65}, {37, 37, 65, 65}},
      {"Middle right", 65, {65, 65}, {154, 37, 65, 65}},  // only "right" and "Top" count
      {"Bottom right", 65, {130, 65}, {154, 37 + 16.25, 65, 32.5}},
      {"Top left", 100, {200, 400}, {37 + 25, 119, 50, 100}},
  };
  for (const auto& c : cases) {
    Style style;
    style.emblemCorner = c.corner;
    style.emblemSize = c.size;
    EXPECT_EQ(emblemPlacement(style, c.image).rect, c.rect) << c.corner;
  }
  Style moved;
  moved.emblemX = 10;
  moved.emblemY = -5;
  EXPECT_EQ(emblemPlacement(moved, {65, 65}).rect, QRectF(164, 32, 65, 65));

  // Shadow sizes scale with the emblem down to a floor: at 10 the blur would be 0.75 and the drop
  // 0.45, but 1.5 and 1 are used. At 65 they are 4.875 and 2.925.
  Style small;
  small.emblemSize = 10;
  const EmblemPlacement tiny = emblemPlacement(small, {10, 10});
  EXPECT_EQ(tiny.shadowBlur, 1.5);
  EXPECT_EQ(tiny.shadowOffset, QPointF(0, -1));
  EXPECT_EQ(tiny.shadowOpacity, 0.55);
  const EmblemPlacement large = emblemPlacement(Style{}, {65, 65});
  EXPECT_DOUBLE_EQ(large.shadowBlur, 0.075 * 65);
  EXPECT_DOUBLE_EQ(large.shadowOffset.y(), -0.045 * 65);
}

TEST(Compositor, TheEmblemIsDrawnWithItsShadowAndRegion) {
  const QImage red = testing::filledImage(65, 65, 0xffff0000);
  const QImage transparent = testing::filledImage(256, 256, 0);
  Style style;
  style.emblem = pngData(red);
  PreviewTargets targets;
  const QImage plain = frame(style, std::nullopt, {.targets = &targets}, transparent);
  EXPECT_EQ(targets.rect("Emblem"), QRectF(154, 37, 65, 65));
  EXPECT_EQ(at(plain, 186, 70), 0xffff0000u);
  EXPECT_EQ(at(plain, 186, 35), 0u) << "no shadow unless asked";

  const struct {
    EmblemShadow mode;
    bool reddish;
  } shadows[] = {{EmblemShadow::neutral, false}, {EmblemShadow::layerColor, true}};
  for (const auto& s : shadows) {
    style.emblemShadow = s.mode;
    // The emblem ends at y = 37, so the row from 35 to 36 holds shadow only. Its alpha cannot pass
    // the shadow's opacity, 0.55 * 255 = 140.25; the extra 1 is for rounding.
    const QRgb below = at(frame(style, std::nullopt, {}, transparent), 186, 35.5);
    EXPECT_GT(qAlpha(below), 40) << rawValue(s.mode);
    EXPECT_LT(qAlpha(below), 0.55 * 255 + 1);
    EXPECT_EQ(qRed(below) > qGreen(below) + 10, s.reddish) << std::hex << below;
  }
  style.emblem = QByteArray("not an image");
  PreviewTargets none;
  frame(style, std::nullopt, {.targets = &none}, transparent);
  EXPECT_EQ(none.rect("Emblem"), std::nullopt);
}

TEST(Compositor, BadgesAreClippedToTheInsetTile) {
  PreviewTargets targets;
  const QImage onTile = frame(Style{}, 42, {.targets = &targets});
  ASSERT_TRUE(targets.rect("Percentage"));
  const QRectF plate = *targets.rect("Percentage");
  // QRectF::topLeft is the corner with the smaller y, which on this upward canvas is the lower
  // left one.
  EXPECT_EQ(plate.topLeft(), QPointF(26, 26));
  EXPECT_EQ(qAlpha(at(onTile, 30, 40)), 255) << "the plate over the opaque tile";
  // With no opaque tile the mask hides the plate.
  const QImage faint = testing::filledImage(256, 256, 0x80808080);
  Style noBadge;
  noBadge.hidePercentage = true;
  // The fill for 42 reaches y = 112.1 and still tints this pixel, so the reference is a frame
  // without the label, not the bare artwork.
  const QRgb unlabelled = at(frame(noBadge, 42, {}, faint), 30, 40);
  EXPECT_EQ(at(frame(Style{}, 42, {}, faint), 30, 40), unlabelled);
  // A given mask is used instead (here white everywhere, so the plate shows).
  QImage white(64, 64, QImage::Format_Grayscale8);
  white.fill(255);
  EXPECT_NE(at(frame(Style{}, 42, {.badgeMask = white}, faint), 30, 40), unlabelled);
}

TEST(Compositor, InsetTileMaskShrinksTheOpaqueTile) {
  const QImage mask = insetTileMask(kOpaque, 256);
  ASSERT_EQ(mask.format(), QImage::Format_Grayscale8);
  // The inset is 5 units, 5 pixels here, and the image border counts as the tile's edge: column 2
  // is cut away and column 8 is kept.
  EXPECT_EQ(mask.constScanLine(128)[2], 0);
  EXPECT_EQ(mask.constScanLine(128)[128], 255);
  EXPECT_EQ(mask.constScanLine(128)[8], 255);
  EXPECT_EQ(mask.constScanLine(2)[128], 0);
  const QImage large = insetTileMask(kOpaque, 512);  // 5 units are 10 pixels here
  EXPECT_EQ(large.constScanLine(256)[5], 0);
  EXPECT_EQ(large.constScanLine(256)[14], 255);
  // Alpha at 0.94 or below is not part of the tile.
  const QImage faint = insetTileMask(testing::filledImage(32, 32, 0xefefefef), 64);
  // 0xef is 239 / 255 = 0.937, just under the limit.
  EXPECT_EQ(faint.constScanLine(32)[32], 0);
  EXPECT_TRUE(insetTileMask(QImage(), 256).isNull());
}

TEST(Compositor, FramesHaveTheRequestedRaster) {
  const QImage large = artwork(kOpaque, Style{}, 50, {.rasterSide = 512});
  EXPECT_EQ(large.size(), QSize(512, 512));
  EXPECT_EQ(large.deviceIndependentSize(), QSizeF(256, 256));
  EXPECT_EQ(large.format(), QImage::Format_ARGB32_Premultiplied);
}

TEST(Compositor, ThumbnailsDownscaleOnlyLargerIcons) {
  const QImage big = testing::filledImage(512, 512, 0xff336699);
  const QImage thumb = thumbnailImage(big, 64, 2);
  EXPECT_EQ(thumb.size(), QSize(128, 128));
  EXPECT_EQ(thumb.deviceIndependentSize(), QSizeF(64, 64));
  EXPECT_EQ(argbAt(thumb, 64, 64), 0xff336699u);
  const QImage small = testing::filledImage(100, 100, 0xff336699);
  // 100 pixels are fewer than the 64 * 2 = 128 asked for, so the image is handed back sharing its
  // data, not enlarged.
  EXPECT_EQ(thumbnailImage(small, 64, 2).cacheKey(), small.cacheKey());
  // A side that rounds to nothing, and NaN, still give one pixel, so neither result is a null
  // image.
  EXPECT_EQ(thumbnailImage(big, 0.2, 1).size(), QSize(1, 1));
  EXPECT_EQ(thumbnailImage(big, std::nan(""), 1).size(), QSize(1, 1));
}

}  // namespace
}  // namespace kd
