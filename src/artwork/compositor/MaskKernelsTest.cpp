#include "artwork/compositor/MaskKernels.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace kd {
namespace {

// '#' for white, '.' for black: one string per row.
std::vector<std::string> picture(const QImage& mask) {
  std::vector<std::string> rows;
  for (int y = 0; y < mask.height(); ++y) {
    std::string row;
    for (int x = 0; x < mask.width(); ++x) row += mask.constScanLine(y)[x] == 255 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

QImage whiteWithBlackCentre(int side) {
  QImage mask(side, side, QImage::Format_Grayscale8);
  mask.fill(255);
  mask.scanLine(side / 2)[side / 2] = 0;
  return mask;
}

TEST(MaskKernels, AlphaBecomesGreyAndThresholdSplitsAboveTheLevel) {
  const QImage grey = alphaToGrey(testing::argbRowImage({0xff102030, 0xf0000000, 0xef000000, 0x00000000}));
  EXPECT_EQ(picture(grey), std::vector<std::string>{"#..."});
  QImage split = grey;
  threshold(split, 0.94);
  EXPECT_EQ(picture(split), std::vector<std::string>{"##.."});
  EXPECT_EQ(split.constScanLine(0)[2], 0);
}

TEST(MaskKernels, MinimumErodesByADiskAndTheOutsideCountsAsBlack) {
  const struct {
    double radius;
    std::vector<std::string> expected;
  } cases[] = {
      {0.5, {"#######", "#######", "#######", "###.###", "#######", "#######", "#######"}},
      {1, {".......", ".#####.", ".##.##.", ".#...#.", ".##.##.", ".#####.", "......."}},
      {1.5, {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture(morphologyMinimum(whiteWithBlackCentre(7), c.radius)), c.expected) << c.radius;
  }
  // Radius 2 leaves the corners of the 5 × 5 square around a hole that the disk misses.
  EXPECT_EQ(picture(morphologyMinimum(whiteWithBlackCentre(9), 2)),
            (std::vector<std::string>{".........", ".........", "..##.##..", "..#...#..", ".........", "..#...#..",
                                      "..##.##..", ".........", "........."}));
}

// Blur output is compared with the continuous Gaussian within one level.
TEST(MaskKernels, BlurSpreadsAnImpulseAsAGaussian) {
  const double sigma = 2;
  QImage mask(21, 21, QImage::Format_Grayscale8);
  mask.fill(0);
  mask.scanLine(10)[10] = 255;
  const QImage blurred = gaussianBlur(mask, sigma);
  // The discrete kernel is the normalised sampled Gaussian.
  double norm = 0;
  for (int i = -6; i <= 6; ++i) norm += std::exp(-0.5 * i * i / (sigma * sigma));
  for (int d : {0, 1, 2, 3}) {
    const double expected = 255 * std::exp(-0.5 * d * d / (sigma * sigma)) / (norm * norm);
    EXPECT_NEAR(blurred.constScanLine(10)[10 + d], expected, 1.0) << d;
    EXPECT_EQ(blurred.constScanLine(10 + d)[10], blurred.constScanLine(10)[10 + d]);
    EXPECT_EQ(blurred.constScanLine(10)[10 - d], blurred.constScanLine(10)[10 + d]);
  }
  // Far from the border a flat field stays flat; at the border the outside darkens it.
  QImage white(21, 21, QImage::Format_Grayscale8);
  white.fill(255);
  const QImage soft = gaussianBlur(white, sigma);
  EXPECT_EQ(soft.constScanLine(10)[10], 255);
  EXPECT_NEAR(soft.constScanLine(10)[0], 255 * (0.5 + 0.5 / norm), 1.0);
  EXPECT_EQ(picture(gaussianBlur(whiteWithBlackCentre(5), 0)), picture(whiteWithBlackCentre(5)));
}

// Only the shape's neighbourhood is worked on a big layer; where the shape sits, even
// against an edge, must not change its blur, and everything beyond the blur's reach stays
// black.
TEST(MaskKernels, BlurOfASmallShapeIsTheSameWhereverItSits) {
  const double sigma = 1.2;  // reach: 4 pixels
  const int reach = 4;
  // An uneven shape in several greys, so that a shifted or mirrored result shows.
  const auto drawShape = [](QImage& mask, QPoint at) {
    const uchar levels[3][4] = {{255, 0, 0, 90}, {200, 0, 0, 0}, {120, 60, 30, 255}};
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) mask.scanLine(at.y() + y)[at.x() + x] = levels[y][x];
    }
  };
  const auto blank = [](QSize size) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    return mask;
  };
  const struct {
    const char* name;
    QPoint at;       // of the shape on a 40 × 30 mask
    QPoint aloneAt;  // of the shape on the reference mask
  } cases[] = {
      {"inside", {17, 11}, {reach, reach}},
      {"against the left edge", {0, 11}, {0, reach}},
      {"in the bottom-right corner", {36, 27}, {reach, reach}},
  };
  for (const auto& c : cases) {
    QImage big = blank({40, 30});
    drawShape(big, c.at);
    // The reference holds the shape with the blur's reach around it, cut where `big` ends.
    const QRect around = QRect(c.at - QPoint(reach, reach), QSize(4 + 2 * reach, 3 + 2 * reach)) & big.rect();
    QImage alone = blank(around.size());
    drawShape(alone, c.aloneAt);
    const QImage blurred = gaussianBlur(big, sigma);
    const QImage expected = gaussianBlur(alone, sigma);
    for (int y = 0; y < big.height(); ++y) {
      for (int x = 0; x < big.width(); ++x) {
        const int want = around.contains(x, y) ? expected.constScanLine(y - around.top())[x - around.left()] : 0;
        ASSERT_EQ(blurred.constScanLine(y)[x], want) << c.name << " at " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(gaussianBlur(blank({9, 7}), sigma).constScanLine(3)[4], 0);
}

}  // namespace
}  // namespace kd
