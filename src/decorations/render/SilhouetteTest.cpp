/*
 * Checks the probes against small synthetic bases whose edges can be worked out by hand. The
 * expected heights and edges are pixel centres, hence the halves, which a double holds exactly, so
 * `EXPECT_EQ` is enough. Where a probed column or row holds nothing solid, the expected value is
 * the probe's default.
 */
#include "decorations/render/Silhouette.h"

#include "decorations/render/UnitTestCanvas.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd {
namespace {

using namespace kd::testing;

TEST(Silhouette, ProbesTheSyntheticBases) {
  struct Case {
    const char* name;
    QImage base;
    bool mirrored;
    double top, bottom, right, left, centerX;
  } cases[] = {
      {"transparent: the defaults", transparentBase(), false, 90, 10, 89, 11, 50},
      {"opaque", opaqueBase(), false, 99.5, 0.5, 99.5, 0.5, 50},
      // Pixels 30…69 of a 100-pixel image: top row 30 → 69.5, bottom row 69 → 30.5.
      {"centred 40 square", centredSquareBase(), false, 69.5, 30.5, 69.5, 30.5, 50},
      {"left block, mirrored: far edge is its left side", baseWith({10, 0, 20, 100}), true, 90, 10, 89.5, 70.5, 20},
      {"left block, not mirrored", baseWith({10, 0, 20, 100}), false, 90, 10, 29.5, 10.5, 20},
  };
  // The mirrored block is solid in pixel columns 10…29: its far edge is 100 − 10.5 = 89.5 and its
  // near edge 100 − 29.5 = 70.5, while `centerX` stays unmirrored at (10.5 + 29.5) / 2 = 20.
  for (const Case& c : cases) {
    const Silhouette s(c.base, c.mirrored);
    EXPECT_EQ(s.top(50), c.top) << c.name;
    EXPECT_EQ(s.bottom(50), c.bottom) << c.name;
    EXPECT_EQ(s.right(50), c.right) << c.name;
    EXPECT_EQ(s.left(50), c.left) << c.name;
    EXPECT_EQ(s.centerX(), c.centerX) << c.name;
  }
  // Columns are mirrored too: design x 85 probes pixel column 15.
  EXPECT_EQ(Silhouette(baseWith({10, 0, 20, 100}), true).top(85), 99.5);
  // Unmirrored, x 85 probes column 85, to the right of the block, so the default comes back.
  EXPECT_EQ(Silhouette(baseWith({10, 0, 20, 100}), false).top(85), 90);
}

TEST(Silhouette, CenterXUsesRow44AndItsDefaultsForAnEmptyRow) {
  // Solid only in rows 0…43: row 44 is empty, so the mean of the defaults 11 and 89.
  EXPECT_EQ(Silhouette(baseWith({0, 0, 60, 44})).centerX(), 50);
  // Solid in columns 0…59 of row 44: (0.5 + 59.5) / 2.
  EXPECT_EQ(Silhouette(baseWith({0, 44, 60, 1})).centerX(), 30);
}

TEST(Silhouette, ExposedWhereTheIconDoesNotHideAndOnlyInsideTheSquare) {
  const Silhouette square(centredSquareBase());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    QPointF p;
    bool exposed;
  } cases[] = {{{50, 50}, false},  {{10, 10}, true},    {{29.9, 50}, true}, {{30, 50}, false},
               {{100, 50}, false}, {{50, -0.1}, false}, {{nan, 50}, false}};
  // Pixel column 30 is the first solid one, so 29.9 is exposed and 30 is not. Coordinates of 100,
  // below 0 or NaN count as outside.
  for (const Case& c : cases) EXPECT_EQ(square.isExposed(c.p), c.exposed) << c.p.x() << "," << c.p.y();
  EXPECT_TRUE(Silhouette(transparentBase()).isExposed({50, 50}));
  EXPECT_FALSE(Silhouette(opaqueBase()).isExposed({1, 1}));
}

}  // namespace
}  // namespace kd
