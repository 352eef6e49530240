/*
 * Checks the answers FoliageArtwork gives for a chosen set of kinds: corners, bounds, placement,
 * poses, hit tests and, in the last test, painted pixels. Each test makes solid sprites, passes
 * them with an icon picture and optional stored poses to the constructor, and compares the result
 * with positions worked out by hand. The icon picture matters because its visible box sets how far
 * the design is shrunk and moved. Transparent pictures are used where the design's own unfitted
 * coordinates are wanted.
 */
#include "decorations/render/FoliageArtwork.h"

#include "decorations/render/UnitTestCanvas.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kd {
namespace {

using namespace kd::testing;

// Sprites opaque over their whole rectangle, so hit tests follow the boxes exactly.
DecorationMaterial solidSprite() {
  // The picture and the alpha table are separate fields, so both must be filled: one is for
  // painting, the other stands for coverage.
  DecorationMaterial m;
  m.image = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
  m.image.fill(0xff208020);
  m.alpha.fill(255);
  return m;
}
DecorationMaterials solidMaterials() {
  DecorationMaterials set;
  // The three kinds get equal sprites, so only their boxes and their stacking order can tell them
  // apart.
  set.ivy = set.pine = set.laurels = solidSprite();
  return set;
}

const std::set<Foliage> kAllFoliage{Foliage::laurels, Foliage::ivy, Foliage::pine};

TEST(FoliageArtwork, FitsTheDesignToTheVisibleBox) {
  const DecorationMaterials materials = solidMaterials();
  // The expected box is the design box {2, 2, 96, 70} after fitting. For the corner square the
  // centre (20, 80) is held at (30, 70), and the left edge becomes 30 + 0.6 · (2 − 50) = 1.2, the
  // other edge 70 + 0.6 · (2 − 50) = 41.2, the width 0.6 · 96 = 57.6.
  struct Case {
    const char* name;
    QImage base;
    QRectF laurels;
  } cases[] = {
      {"transparent: identity", transparentBase(), {2, 2, 96, 70}},
      {"unreadable: identity", QImage(), {2, 2, 96, 70}},
      {"opaque: factor 1", opaqueBase(), {2, 2, 96, 70}},
      {"40 square: factor 0.6 about its centre", centredSquareBase(), {21.2, 21.2, 57.6, 42}},
      // Its box centre (20, 80) is held inside the margin of 30.
      {"40 square in the corner", baseWith({0, 0, 40, 40}), {1.2, 41.2, 57.6, 42}},
  };
  for (const Case& c : cases) {
    const FoliageArtwork foliage({Foliage::laurels}, std::nullopt, c.base, materials);
    const auto corners = foliage.corners(Foliage::laurels);
    // Stops the test here on a wrong count, since the lines below index corners 0 and 2 unchecked.
    ASSERT_EQ(corners.size(), 4u) << c.name;
    EXPECT_NEAR(corners[0].x(), c.laurels.left(), 1e-9) << c.name;
    EXPECT_NEAR(corners[0].y(), c.laurels.top(), 1e-9) << c.name;
    EXPECT_NEAR(corners[2].x(), c.laurels.right(), 1e-9) << c.name;
    EXPECT_NEAR(corners[2].y(), c.laurels.bottom(), 1e-9) << c.name;
  }
  const FoliageArtwork none({}, std::nullopt, opaqueBase(), materials);
  EXPECT_TRUE(none.layers().empty());
  EXPECT_TRUE(none.bounds().isNull());
  EXPECT_TRUE(none.placement().isIdentity());
}

TEST(FoliageArtwork, IvyCornersOnAnIdentityFitAndStoredPoses) {
  const DecorationMaterials materials = solidMaterials();
  const FoliageArtwork plain({Foliage::ivy}, std::nullopt, transparentBase(), materials);
  EXPECT_EQ(plain.corners(Foliage::ivy), (std::vector<QPointF>{{4, 32}, {70, 32}, {70, 96}, {4, 96}}));
  struct Case {
    std::optional<double> scale;
    // The scale is held in 0.15 … 2, so 0.05 is raised and 5 is lowered; a missing scale counts as
    // 1.
    double magnification;
  } cases[] = {{0.05, 0.15}, {5, 2}, {std::nullopt, 1}};
  for (const Case& c : cases) {
    const std::map<Foliage, SprigPlacement> poses{{Foliage::ivy, {{50, 50}, std::numbers::pi / 2, c.scale}}};
    const FoliageArtwork posed({Foliage::ivy}, poses, transparentBase(), materials);
    // Turned a quarter: the 66-wide sprig now stands 66 tall, scaled by its magnification.
    EXPECT_NEAR(posed.bounds().height(), 66 * c.magnification, 1e-9);
    EXPECT_NEAR(posed.bounds().center().x(), 50, 1e-9);
  }
  // A pose for a kind that is not on changes nothing.
  const std::map<Foliage, SprigPlacement> pineOnly{{Foliage::pine, {{10, 10}, 1, 2.0}}};
  EXPECT_EQ(FoliageArtwork({Foliage::ivy}, pineOnly, transparentBase(), materials).bounds(), plain.bounds());
}

TEST(FoliageArtwork, HitTestsAndPicksTheTopmostEditableSprig) {
  const DecorationMaterials materials = solidMaterials();
  const FoliageArtwork foliage(kAllFoliage, std::nullopt, transparentBase(), materials);
  // The laurels end at y 72 and the ivy starts at y 32, which is what separates the first two
  // points. Laurels count for `contains` but are never the sprig picked.
  struct Case {
    QPointF point;
    bool contains;
    std::optional<Foliage> sprig;
  } cases[] = {
      {{10, 10}, true, std::nullopt},   // laurels only
      {{10, 80}, true, Foliage::ivy},   // ivy only
      {{60, 80}, true, Foliage::pine},  // ivy and pine: pine is on top
      {{99, 99}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(foliage.contains(c.point), c.contains) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(foliage.sprig(c.point), c.sprig) << c.point.x() << "," << c.point.y();
  }
}

TEST(FoliageArtwork, AKindWithoutItsSpriteIsLeftOut) {
  DecorationMaterials materials = solidMaterials();
  materials.ivy.reset();
  const FoliageArtwork foliage(kAllFoliage, std::nullopt, transparentBase(), materials);
  EXPECT_FALSE(foliage.pose(Foliage::ivy));
  EXPECT_TRUE(foliage.corners(Foliage::ivy).empty());
  EXPECT_FALSE(foliage.contains({10, 80}));
  UnitCanvas canvas;
  foliage.draw(canvas.painter);
  EXPECT_EQ(canvas.alphaAt(10, 80), 0);  // where only the ivy would be
  // The pine still paints here, which shows that the empty pixel above comes from the missing ivy
  // and not from a drawing that failed as a whole.
  EXPECT_EQ(canvas.alphaAt(60, 80), 255);
}

}  // namespace
}  // namespace kd
