/*
 * Checks how a strip of animation frames is laid out on its sheet, and how a step or an uptime
 * picks one of them. Expected rectangles and sheet sizes stand in tables. For the picking,
 * numbered() paints a small sheet whose cells carry their own index, so one pixel of the returned
 * frame tells which cell was cut out.
 */
#include "live/ai/strip/ThinkingStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kd {
namespace {

// Cell k lies in column k % columns and row k / columns from the top, with y flipped to 1 - (row +
// 1) / rows. With 4 columns and 3 rows, cell 9 is column 1, row 2, so x is 0.25 and y is 0.
TEST(ThinkingStrip, CellsCountFromTheTopLeftInAYUpUnitSquare) {
  const ThinkingStrip strip{.columns = 4, .rows = 3, .frameCount = 10};
  struct Case {
    int k;
    QRectF rect;
  };
  const Case cases[] = {
      {0, {0, 2.0 / 3, 0.25, 1.0 / 3}},
      {3, {0.75, 2.0 / 3, 0.25, 1.0 / 3}},
      {4, {0, 1.0 / 3, 0.25, 1.0 / 3}},
      {9, {0.25, 0, 0.25, 1.0 / 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(strip.contentsRect(c.k), c.rect) << c.k;
  const ThinkingStrip eight{.columns = 8, .rows = 8, .frameCount = 64};
  EXPECT_EQ(eight.contentsRect(0), QRectF(0, 0.875, 0.125, 0.125));
  EXPECT_EQ(eight.contentsRect(63), QRectF(0.875, 0, 0.125, 0.125));
  EXPECT_EQ((ThinkingStrip{.columns = 0, .rows = 0}).contentsRect(0), QRectF(0, 0, 1, 1)) << "no division by zero";
}

TEST(ThinkingStrip, SurfacesLayOutTheirSheets) {
  using S = ThinkingStrip::Surface;
  struct Case {
    S surface;
    bool water;
    int frames, columns, rows;
    QSize sheet;
  };
  // The grid must hold its frames: 120 need 11 by 11, since 10 by 10 gives 100. A live cell stays
  // 384 pixels wide either way: 3072 / 8 and 4224 / 11.
  const Case cases[] = {
      {S::gallery, false, 24, 5, 5, {720, 720}},  {S::gallery, true, 24, 5, 5, {720, 720}},
      {S::live, false, 60, 8, 8, {3072, 3072}},   {S::live, true, 120, 11, 11, {4224, 4224}},
      {S::editor, false, 60, 8, 8, {4096, 4096}}, {S::editor, true, 60, 8, 8, {4096, 4096}},
  };
  for (const Case& c : cases) {
    const StripGeometry g = stripGeometry(c.surface, c.water);
    EXPECT_EQ(g.frameCount, c.frames) << static_cast<int>(c.surface) << c.water;
    EXPECT_EQ(g.columns, c.columns) << static_cast<int>(c.surface) << c.water;
    EXPECT_EQ(g.rows, c.rows) << static_cast<int>(c.surface) << c.water;
    EXPECT_EQ(g.sheetSize(), c.sheet) << static_cast<int>(c.surface) << c.water;
  }
}

// A sheet of 2-pixel cells, each filled with its own index as the red channel.
ThinkingStrip numbered(int frames) {
  // A count other than 24 or 120 gives the 60-frame live sheet.
  const StripGeometry g =
      stripGeometry(frames == 24 ? ThinkingStrip::Surface::gallery : ThinkingStrip::Surface::live, frames == 120);
  QImage sheet(2 * g.columns, 2 * g.rows, QImage::Format_RGBA8888_Premultiplied);
  sheet.fill(Qt::transparent);
  for (int k = 0; k < g.frameCount; ++k) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) sheet.setPixel(2 * (k % g.columns) + x, 2 * (k / g.columns) + y, qRgba(k, 0, 0, 255));
    }
  }
  return {sheet, 2, g.columns, g.rows, g.frameCount};
}

TEST(ThinkingStrip, StepsOfTheFixedCycleMapOntoCells) {
  struct Case {
    int frames, step, cell;
  };
  // The cycle has 60 steps whatever the sheet holds; the cell is step * frames / 60 rounded down,
  // so 59 * 24 / 60 = 23.6 gives 23.
  const Case cases[] = {{24, 0, 0},   {24, 59, 23}, {24, 30, 12}, {60, 0, 0},
                        {60, 59, 59}, {120, 0, 0},  {120, 1, 2},  {120, 59, 118}};
  for (const Case& c : cases) {
    const QImage frame = numbered(c.frames).frame(c.step);
    ASSERT_EQ(frame.size(), QSize(2, 2));
    EXPECT_EQ(qRed(frame.pixel(1, 1)), c.cell) << c.frames << " frames, step " << c.step;
  }
}

TEST(ThinkingStrip, LiveCellFollowsTheUptimeWithATwoSecondCycle) {
  const ThinkingStrip strip = numbered(60);
  struct Case {
    double uptime;
    int cell;
  };
  // Sixty cells in two seconds make 30 a second: 2.5 wraps to 0.5 and gives cell 15. A negative
  // uptime does not wrap but gives cell 0, as do NaN and infinity.
  const Case cases[] = {{0, 0},
                        {1, 30},
                        {2.5, 15},
                        {1999.99, 59},
                        {-0.5, 0},
                        {std::numeric_limits<double>::quiet_NaN(), 0},
                        {std::numeric_limits<double>::infinity(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(strip.liveIndex(c.uptime), c.cell) << c.uptime;
    EXPECT_EQ(qRed(strip.liveFrame(c.uptime).pixel(0, 0)), c.cell) << c.uptime;
  }
  ThinkingStrip empty = strip;
  empty.frameCount = 0;
  EXPECT_TRUE(empty.liveFrame(1).isNull()) << "a sheet without frames shows none";
}

}  // namespace
}  // namespace kd
