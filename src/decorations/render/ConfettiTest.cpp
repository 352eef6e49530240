#include "decorations/render/Confetti.h"

#include "decorations/render/DecorationMaterial.h"
#include "decorations/render/UnitTestCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kd {
namespace {

TEST(Confetti, CountAndSizeAreClampedAndDefaulted) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::optional<int> count;
    std::optional<double> size;
    std::size_t pieces;
    double factor;
  } cases[] = {{std::nullopt, std::nullopt, 24, 1}, {0, 0.1, 6, 0.4}, {500, 9, 72, 2.2}, {30, nan, 30, 0.4}};
  const Confetti unit("app", 24, 1);
  for (const Case& c : cases) {
    const Confetti confetti("app", c.count, c.size);
    ASSERT_EQ(confetti.pieces().size(), c.pieces);
    // The same seed draws the same randomness, so only the factor scales the first piece.
    EXPECT_DOUBLE_EQ(confetti.pieces()[0].length, unit.pieces()[0].length * c.factor);
    EXPECT_DOUBLE_EQ(confetti.pieces()[0].width, unit.pieces()[0].width * c.factor);
  }
}

TEST(Confetti, TheSameAppScattersTheSamePiecesAndAnotherAppOthers) {
  const Confetti a("com.example.a", 6, 1), again("com.example.a", 6, 1), b("com.example.b", 6, 1);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(a.pieces()[i].center, again.pieces()[i].center);
    EXPECT_EQ(a.pieces()[i].foil, int(i % 5));
    const QPointF c = a.pieces()[i].center;
    EXPECT_TRUE(c.x() >= 8 && c.x() <= 92 && c.y() >= 8 && c.y() <= 92);
  }
  EXPECT_NE(a.pieces()[0].center, b.pieces()[0].center);
  // The first piece of seed s: ux and uy then j; the x step is 0 for piece 0.
  DecorationRandom random(appSeed("com.example.a"));
  const double ux = random.nextHalfOpen();
  EXPECT_DOUBLE_EQ(a.pieces()[0].center.x(), ux * 84 + 8);
}

TEST(Confetti, HitsWithinHalfALengthOfARestingCentre) {
  const Confetti confetti("app", 6, 1);
  const Confetti::Piece& p = confetti.pieces()[0];
  const QPointF onEdge = p.center + QPointF(p.length / 2, 0);
  // A rounding step of the sum may carry the point an ulp past the edge.
  EXPECT_TRUE(confetti.contains(onEdge, 1e-9));
  // Just beyond, unless another piece happens to be there.
  const QPointF beyond = p.center + QPointF(-p.length / 2 - 0.01, 0);
  bool other = false;
  for (std::size_t i = 1; i < confetti.pieces().size(); ++i) {
    const auto& q = confetti.pieces()[i];
    other |= std::hypot(beyond.x() - q.center.x(), beyond.y() - q.center.y()) <= q.length / 2;
  }
  EXPECT_EQ(confetti.contains(beyond, 0), other);
  EXPECT_TRUE(confetti.contains(beyond, 0.02));
  EXPECT_FALSE(confetti.contains({std::numeric_limits<double>::quiet_NaN(), 50}, 5));
}

TEST(Confetti, PaintsAtRestOnTheCentresAndNeverOutsideTheSquare) {
  const Confetti confetti("app", 72, 2.2);
  testing::UnitCanvas rest;
  confetti.draw(rest.painter, 0);
  rest.painter.end();
  for (const auto& p : confetti.pieces()) {
    // The strip bends, so its middle may lie a little off the centre line.
    int most = 0;
    for (double dx = -1; dx <= 1; dx += 0.5) {
      for (double dy = -1; dy <= 1; dy += 0.5)
        most = std::max(most, rest.alphaAt(p.center.x() + dx, p.center.y() + dy));
    }
    EXPECT_GT(most, 200) << p.center.x() << "," << p.center.y();
  }
  // A larger bitmap with a margin of 50 units around the square: the pieces that have
  // fallen out at the bottom and those entering at the top are cut at the square.
  for (double elapsed : {0.0, 0.7, 1.9, 3.3}) {
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setWorldTransform(yUpTransform({200, 200}, {400, 400}));
      painter.translate(50, 50);
      confetti.draw(painter, elapsed);
    }
    int outside = 0, inside = 0;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 400; ++x) {
        const bool in = x >= 100 && x < 300 && y >= 100 && y < 300;
        (in ? inside : outside) += qAlpha(image.pixel(x, y)) > 0;
      }
    }
    EXPECT_EQ(outside, 0) << elapsed;
    EXPECT_GT(inside, 0) << elapsed;
  }
}

}  // namespace
}  // namespace kd
