#include "live/ai/strip/GlyphContours.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

// A dark opaque plate filling the icon, with a white ring of radii 40 and 60 pixels
// around its centre.
QImage ringGlyph(int side = 256) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(30, 30, 40));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) * 256 / side;
      if (d >= 40 && d <= 60) image.setPixel(x, y, qRgb(255, 255, 255));
    }
  }
  return image;
}

TEST(GlyphContours, ARingGivesItsTwoOutlinesWithinAPixel) {
  const std::vector<Contour> contours = glyphContours(ringGlyph());
  ASSERT_EQ(contours.size(), 2u);
  // Largest first: the outer edge has more points.
  for (const auto& [index, radius] : {std::pair{0, 60.0}, std::pair{1, 40.0}}) {
    for (const QPointF& p : contours[static_cast<std::size_t>(index)]) {
      ASSERT_NEAR(std::hypot(p.x() - 0.5, p.y() - 0.5) * 256, radius, 1.0) << index;
    }
  }
}

TEST(GlyphContours, KeepsOnlyOutlinesInTheMiddleCappedAtSeven) {
  // A bright plate reaching the icon's edges gives an outline outside the middle; twelve
  // dots inside it (dark holes) give twelve small outlines of which seven are kept.
  QImage plate(256, 256, QImage::Format_ARGB32_Premultiplied);
  plate.fill(Qt::transparent);
  {
    QPainter painter(&plate);
    painter.fillRect(QRect(10, 10, 236, 236), Qt::white);
  }
  EXPECT_TRUE(glyphContours(plate).empty()) << "the plate reaches within 12 % of the edge";
  EXPECT_FALSE(traceOutlines(plate).empty());
  {
    QPainter painter(&plate);
    for (int i = 0; i < 12; ++i) painter.fillRect(QRect(40 + (i % 4) * 45, 40 + (i / 4) * 45, 20 + i, 20), Qt::black);
  }
  const std::vector<Contour> contours = glyphContours(plate);
  ASSERT_EQ(contours.size(), 7u);
  for (std::size_t i = 1; i < contours.size(); ++i) EXPECT_GE(contours[i - 1].size(), contours[i].size());
  // Tiny shapes are dropped: a dot of 8 pixels is below 5 % of the side.
  QImage dot(256, 256, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::black);
  {
    QPainter painter(&dot);
    painter.fillRect(QRect(120, 120, 8, 8), Qt::white);
  }
  EXPECT_TRUE(glyphContours(dot).empty());
}

TEST(GlyphContours, ResamplesEachEdgeAt256PointsPerUnit) {
  const Contour square{{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
  const Contour points = resampled(square);
  ASSERT_EQ(points.size(), 4u * 128u);
  EXPECT_EQ(points[0], QPointF(0.25, 0.25));
  EXPECT_EQ(points[1], QPointF(0.25 + 0.5 / 128, 0.25));
  EXPECT_EQ(resampled({{0.5, 0.5}, {0.5, 0.5}}).size(), 2u) << "a zero-length edge still gives a point";
}

TEST(GlyphContours, TheRimIsARoundedSquareOf480Points) {
  const Contour& rim = thinkingRim();
  ASSERT_EQ(rim.size(), 480u);
  EXPECT_NEAR(rim[0].x(), 0.885, 1e-12);
  EXPECT_NEAR(rim[0].y(), 0.5, 1e-12);
  EXPECT_NEAR(rim[120].y(), 0.885, 1e-12);
  // Halfway to the corner the rim bulges out to 0.385 × 0.5^0.21 on both axes.
  EXPECT_NEAR(rim[60].x(), 0.5 + 0.385 * std::pow(std::sqrt(0.5), 0.42), 1e-12);
  EXPECT_EQ(&thinkingRim(), &rim);
}

}  // namespace
}  // namespace kd
