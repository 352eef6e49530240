// The "refractWater" warp that bends the picture seen under the water: for each
// destination pixel, the source point to sample. Canvas points run y up on a 128-point
// frame; the gauge spans 13…115 on both axes.
#pragma once

#include <QImage>
#include <QPointF>

#include <vector>

namespace kd {

// The warp's six scalar arguments, in the kernel's order.
struct WaterWarpArguments {
  float fill = 0;   // level, 0…1
  float slope = 0;  // surface tilt, points of height per point of width
  float time = 0;   // seconds of wave phase
  float kick = 0;   // extra wave energy while the level changes
  float power = 1;  // refraction strength; 0: no displacement
  float scale = 2;  // pixels per canvas point
};

// The source point, in y-up pixels, that the destination point `d` (y-up pixels) samples.
QPointF refractWater(QPointF d, const WaterWarpArguments& a);

// What the warp needs of a side that never changes with time: per pixel row, the row's
// share of the depth terms.
struct WaterWarpRows {
  explicit WaterWarpRows(int pixels = 0);
  int side = 0;
  std::vector<float> py;                    // the row's centre in canvas points, y up
  std::vector<float> rim, ripple;           // e^(y / 6.5), e^(y / 24)
  std::vector<float> cosRim, sinRim;        // cos and sin of 0.095 y
  std::vector<float> cosRipple, sinRipple;  // cos and sin of 0.15 y
};

// Samples `source` bilinearly (transparent outside it) at the warped point of every pixel
// of `out` from row `firstRow` down; the rows above are left as they are.
// Requires: source and out premultiplied ARGB32, both rows.side square.
void warpRefractWater(const QImage& source, QImage& out, const WaterWarpArguments& a, const WaterWarpRows& rows,
                      int firstRow = 0);

}  // namespace kd
