#include "artwork/compositor/PreviewTargets.h"

#include "artwork/compositor/TestPixels.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kd {
namespace {

// A 256-pixel artwork painted in steps: each rectangle (canvas units, y up) made opaque
// white or, when `clear`, transparent again.
struct Step {
  QRectF rect;
  bool clear = false;
};
QImage artwork(std::initializer_list<Step> steps) {
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setTransform(QTransform(1, 0, 0, -1, 0, 256));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const Step& s : steps) painter.fillRect(s.rect, s.clear ? Qt::transparent : Qt::white);
  return image;
}

int subpaths(const QPainterPath& path) {
  int count = 0;
  for (int i = 0; i < path.elementCount(); ++i) count += path.elementAt(i).isMoveTo();
  return count;
}

// A preview as wide as the canvas: points in canvas units, y flipped.
std::optional<std::string> targetAt(const PreviewTargets& targets, double x, double y) {
  return targets.section(QPointF(x, 256 - y), 256);
}

TEST(PreviewTargets, TransparentArtworkHasNoOutlineButStillAddsItsRegion) {
  PreviewTargets targets;
  targets.addArtwork(artwork({}));
  EXPECT_TRUE(targets.silhouette().isEmpty());
  EXPECT_TRUE(targets.path("Artwork").isEmpty());
  EXPECT_EQ(targets.rect("Artwork"), QRectF(0, 0, 256, 256));
  EXPECT_EQ(targetAt(targets, 128, 128), std::nullopt);
  targets.add("Usage", QRectF(0, 0, 256, 100));
  EXPECT_EQ(targetAt(targets, 128, 50), std::nullopt) << "a fill over nothing is not hit";
}

TEST(PreviewTargets, AnOpaqueSquareIsOutlinedJustOutsideItsEdge) {
  PreviewTargets targets;
  targets.addArtwork(artwork({{QRectF(0, 0, 256, 256)}}));
  EXPECT_EQ(subpaths(targets.silhouette()), 1);
  EXPECT_EQ(targetAt(targets, 0.05, 0.05), std::nullopt);
  // The crossing lies 95.5 / 255 of a pixel beyond the outermost pixel centres.
  const double reach = 0.5 - 95.5 / 255;
  EXPECT_NEAR(targets.silhouette().boundingRect().left(), -reach, 1e-9);
  EXPECT_NEAR(targets.silhouette().boundingRect().right(), 256 + reach, 1e-9);
  // Along the edges the whole square hits; the marching squares cut the corners diagonally.
  for (const auto& [x, y] : {std::pair{0.1, 128.0}, std::pair{128.0, 255.9}, std::pair{255.9, 128.0},
                             std::pair{128.0, 0.1}, std::pair{0.3, 0.3}, std::pair{255.7, 255.7}}) {
    EXPECT_EQ(targetAt(targets, x, y), "Artwork") << x << "," << y;
  }
}

TEST(PreviewTargets, HolesCutTheArtworkAndIslandsInThemAreNotArtwork) {
  PreviewTargets targets;
  targets.addArtwork(artwork({{QRectF(16, 16, 224, 224)}, {QRectF(64, 64, 128, 128), true}, {QRectF(124, 124, 8, 8)}}));
  // The ring's outline and hole, and the dot in the hole; the perimeter leaves the dot out.
  EXPECT_EQ(subpaths(targets.silhouette()), 3);
  EXPECT_EQ(subpaths(targets.path("Artwork")), 1);
  EXPECT_EQ(targetAt(targets, 30, 30), "Artwork");
  EXPECT_EQ(targetAt(targets, 90, 90), std::nullopt) << "in the hole";
  EXPECT_EQ(targetAt(targets, 128, 128), "Artwork") << "the dot lies within the outer outline";
  EXPECT_TRUE(targets.silhouette().contains(QPointF(128, 128)));
  EXPECT_FALSE(targets.silhouette().contains(QPointF(90, 90)));
  EXPECT_EQ(targetAt(targets, 8, 8), std::nullopt) << "outside the ring";
}

TEST(PreviewTargets, PixelsTouchingOnlyDiagonallyStaySeparate) {
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  reinterpret_cast<QRgb*>(image.scanLine(100))[100] = 0xffffffff;
  reinterpret_cast<QRgb*>(image.scanLine(101))[101] = 0xffffffff;
  PreviewTargets targets;
  targets.addArtwork(image);
  EXPECT_EQ(subpaths(targets.silhouette()), 2);
  EXPECT_EQ(subpaths(targets.path("Artwork")), 2);
}

TEST(PreviewTargets, LaterRegionsWinAndPathsFollowTheirKind) {
  PreviewTargets targets;
  targets.addArtwork(artwork({{QRectF(0, 0, 256, 128)}}));
  targets.add("Usage", QRectF(0, 0, 256, 60));
  targets.add("Emblem", QRectF(150, 150, 65, 65));
  targets.add("Weekly reset", QRectF(0, 100, 256, 60));
  targets.add("Usage", QRectF(0, 0, 256, 90));

  EXPECT_EQ(targets.rect("Usage"), QRectF(0, 0, 256, 90));
  EXPECT_EQ(targets.rect("Percentage"), std::nullopt);
  EXPECT_TRUE(targets.path("Percentage").isEmpty());
  EXPECT_EQ(targets.path("Emblem").boundingRect(), QRectF(150, 150, 65, 65));
  // The banner part clipped to the artwork: the artwork ends just above 128.
  const QRectF reset = targets.path("Weekly reset").boundingRect();
  EXPECT_NEAR(reset.top(), 100, 1e-6);
  EXPECT_NEAR(reset.bottom(), 128 + 0.5 - 95.5 / 255, 1e-6);

  const struct {
    double x, y;
    std::optional<std::string> expected;
  } cases[] = {
      {10, 120, "Weekly reset"},  // over the artwork, inside the latest region there
      {10, 150, std::nullopt},    // reset region above the artwork: not hit, nothing else
      {160, 160, "Emblem"},       // the emblem box hits even off the artwork
      {10, 80, "Usage"},          // the second usage rectangle
      {10, 95, "Artwork"},
  };
  for (const auto& c : cases) EXPECT_EQ(targetAt(targets, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(PreviewTargets, PreviewPointsMapOntoTheCanvas) {
  PreviewTargets targets;
  targets.add("Emblem", QRectF(19.5, 235.5, 1, 1));
  EXPECT_EQ(targets.section(QPointF(10, 10), 128), "Emblem");  // the canvas point (20, 236)
  EXPECT_EQ(targets.section(QPointF(10, 12), 128), std::nullopt);
  EXPECT_EQ(PreviewTargets().section(QPointF(1, 1), 10), std::nullopt);
}

}  // namespace
}  // namespace kd
