/*
 * Checks the preview scene against the compositor itself. The expected badges come from a direct
 * artwork() call with the mask and raster side that the scene uses, and are compared pixel by
 * pixel. Where reuse is the point, the tests compare QImage cache keys, which tell a shared image
 * from an equal one rendered again.
 */
#include "water/WaterPreviewScene.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

QImage icon() { return testing::filledImage(128, 128, 0xff336699u); }

Style waterStyle() {
  Style style;
  style.waterEnabled = true;
  // Tilt off and refraction 0.4 differ from the scene's fallbacks of true and 1, so a value not
  // taken from the style would show.
  style.waterFollowsTilt = false;
  style.waterRefraction = 0.4;
  return style;
}

// The compositor's badges for a percentage, as the scene should show them.
std::vector<QRgb> badgesAt(const Style& style, double used) {
  const QImage base = icon();
  return testing::argbPixels(artwork(base, style, used,
                                     {.layer = ArtworkLayer::foreground,
                                      .badgeMask = insetTileMask(base, WaterPreviewScene::side),
                                      .rasterSide = WaterPreviewScene::side}));
}

TEST(WaterPreviewScene, TakesItsLevelAndLookFromTheStyle) {
  Style remaining = waterStyle();
  remaining.showsRemaining = true;
  const auto scene = WaterPreviewScene::make(icon(), remaining, 30, std::nullopt);
  ASSERT_TRUE(scene);
  // 30 used is shown as 70 remaining, and the fill follows the shown figure.
  EXPECT_FLOAT_EQ(scene->fill(), 0.7f);
  EXPECT_FLOAT_EQ(scene->refraction(), 0.4f);
  EXPECT_FALSE(scene->followsTilt());
  EXPECT_EQ(scene->artwork().size(), QSize(512, 512));
  EXPECT_TRUE(WaterPreviewScene::make(icon(), Style{}, 140, std::nullopt)->followsTilt());
  // 140 percent is clamped to 100 before it becomes a fill.
  EXPECT_FLOAT_EQ(WaterPreviewScene::make(icon(), Style{}, 140, std::nullopt)->fill(), 1);
  EXPECT_FALSE(WaterPreviewScene::make(QImage(), Style{}, 30, std::nullopt));
}

TEST(WaterPreviewScene, BadgesFollowTheShownPercentage) {
  const Style style = waterStyle();
  const auto scene = WaterPreviewScene::make(icon(), style, 50, std::nullopt);
  ASSERT_TRUE(scene);
  const QImage own = scene->badges(0.5f);
  EXPECT_EQ(testing::argbPixels(own), badgesAt(style, 50));
  // 12.5 rounds half away from zero: the badges for 13 %.
  const QImage thirteen = scene->badges(0.125f);
  EXPECT_EQ(testing::argbPixels(thirteen), badgesAt(style, 13));
  // Without this, badges that ignored the percentage altogether could go unnoticed here.
  EXPECT_NE(testing::argbPixels(thirteen), testing::argbPixels(own));
  // 13.1 rounds to the stored 13, and 50.4 below rounds to the scene's own 50, which is answered
  // without replacing the stored image.
  EXPECT_EQ(scene->badges(0.131f).cacheKey(), thirteen.cacheKey()) << "the last other percentage is kept";
  EXPECT_EQ(scene->badges(0.504f).cacheKey(), own.cacheKey()) << "the scene's own percentage";

  // Showing the remainder: 13 % shown is 87 % used.
  Style remaining = style;
  remaining.showsRemaining = true;
  const auto rest = WaterPreviewScene::make(icon(), remaining, 50, std::nullopt);
  EXPECT_EQ(testing::argbPixels(rest->badges(0.125f)), badgesAt(remaining, 87));
}

TEST(WaterPreviewScene, AHiddenPercentageAlwaysShowsTheScenesOwnBadges) {
  Style hidden = waterStyle();
  hidden.hidePercentage = true;
  const auto scene = WaterPreviewScene::make(icon(), hidden, 50, std::nullopt);
  const QImage own = scene->badges(0.5f);
  // These levels round to 0, 13 and 99, none of them the scene's 50, so only the hidden percentage
  // can make the keys equal.
  for (const float level : {0.0f, 0.125f, 0.99f}) EXPECT_EQ(scene->badges(level).cacheKey(), own.cacheKey()) << level;
}

}  // namespace
}  // namespace kd
