// The refraction of pictures seen under the water. Each thread has its own lens, so the
// cache needs no lock: it holds the last picture rasterised at the last side, and what
// the warp needs of that side, so that animating one picture only re-runs the warp.
#pragma once

#include "water/WaterWarp.h"

#include <QImage>

namespace kd {

class WaterLens {
 public:
  // This thread's lens, made on first use.
  static WaterLens& shared();

  // `picture` refracted at side × side pixels (device pixel ratio side / 128), or null
  // when power is not above 0 and no `suppliedSource` is given, or the picture is null. A
  // supplied source is stretched to the side and used in place of the picture (unwarped
  // when power is not above 0).
  // Only the part under the canvas height `below` is warped; the rest is transparent.
  QImage image(const QImage& picture, double fill, double slope, double time, double kick, double power, int side = 256,
               const QImage& suppliedSource = {}, double below = 128);

  // `picture` stretched over side × side pixels, premultiplied ARGB32: the cached source,
  // rebuilt only for another picture or side.
  const QImage& source(const QImage& picture, int side);

  // Frame buffers the water frame draws into, side × side premultiplied ARGB32 with
  // undefined pixels; draw into it through the reference and hand out copies: it is
  // reused once no copy is left.
  enum class Buffer { canvas, layer };
  QImage& buffer(Buffer which, int side);

  // How many times the source was rasterised.
  int sourceBuilds() const { return builds_; }

 private:
  const WaterWarpRows& rows(int side);

  QImage lastPicture_;
  QImage source_;
  QImage warped_, canvas_, layer_;
  WaterWarpRows rows_;
  int builds_ = 0;
};

}  // namespace kd
