/*
 * Refracts a picture by scaling it to a square, warping it into a kept buffer and handing that
 * buffer out as a shared copy. image() takes its pixels from the supplied source or from the cache
 * in source(), and the per-row terms from rows(), which are rebuilt when the side changes. A
 * buffer is written again only while no handed-out copy of it is left.
 */
#include "water/WaterLens.h"

#include "artwork/compositor/ImageMemos.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kd {
namespace {

// `slot` when no one else holds it and it has the side, else a new image kept in it.
QImage& reused(QImage& slot, int side) {
  // Writing to a shared QImage would first deep-copy pixels that are about to be overwritten, so a
  // shared slot gets a new image instead.
  if (slot.isNull() || !slot.isDetached() || slot.width() != side)
    slot = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  // image() leaves side / 128 on warped_, so a reused slot has to be reset.
  slot.setDevicePixelRatio(1);
  return slot;
}

}  // namespace

WaterLens& WaterLens::shared() {
  thread_local WaterLens lens;
  return lens;
}

const QImage& WaterLens::source(const QImage& picture, int side) {
  // The very same image (a copy shares its key) at the same side reuses the source.
  if (!lastPicture_.isNull() && lastPicture_.cacheKey() == picture.cacheKey() && source_.width() == side)
    return source_;
  lastPicture_ = picture;
  source_ = picture.isNull() ? QImage() : scaledToSquare(picture, side);
  if (!source_.isNull()) source_.setDevicePixelRatio(1);
  ++builds_;
  return source_;
}

const WaterWarpRows& WaterLens::rows(int side) {
  if (rows_.side != side) rows_ = WaterWarpRows(side);
  return rows_;
}

QImage& WaterLens::buffer(Buffer which, int side) { return reused(which == Buffer::canvas ? canvas_ : layer_, side); }

QImage WaterLens::image(const QImage& picture, double fill, double slope, double time, double kick, double power,
                        int side, const QImage& suppliedSource, double below) {
  if (side < 1) return {};
  QImage source;
  if (!suppliedSource.isNull()) {
    source = scaledToSquare(suppliedSource, side);
  } else {
    // Returning before source() keeps the cached picture in place when nothing will be warped.
    if (!(power > 0)) return {};
    source = this->source(picture, side);
  }
  if (source.isNull()) return {};
  if (!(power > 0)) {
    source.setDevicePixelRatio(side / 128.0);
    return source;
  }
  QImage& out = reused(warped_, side);
  // At side 256 a `below` of 64 gives 256 − 128 − 1 = 127, one row of margin above the edge; 128
  // gives −1, so every row is warped.
  const double top = std::floor(side - std::clamp(below, 0.0, 128.0) * side / 128) - 1;
  const int firstRow = std::max(0, static_cast<int>(top));
  // The warp leaves these rows alone, and a reused buffer still holds the last frame there.
  if (firstRow > 0) std::memset(out.bits(), 0, static_cast<std::size_t>(out.bytesPerLine()) * firstRow);
  warpRefractWater(source, out,
                   {static_cast<float>(fill), static_cast<float>(slope), static_cast<float>(time),
                    static_cast<float>(kick), static_cast<float>(power), static_cast<float>(side) / 128},
                   rows(side), firstRow);
  out.setDevicePixelRatio(side / 128.0);
  return out;
}

}  // namespace kd
