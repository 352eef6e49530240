#include "water/WaterLens.h"

#include "artwork/compositor/ImageMemos.h"

namespace kd {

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

QImage WaterLens::image(const QImage& picture, double fill, double slope, double time, double kick, double power,
                        int side, const QImage& suppliedSource) {
  if (side < 1) return {};
  QImage source;
  if (!suppliedSource.isNull()) {
    source = scaledToSquare(suppliedSource, side);
  } else {
    if (!(power > 0)) return {};
    source = this->source(picture, side);
  }
  if (source.isNull()) return {};
  if (!(power > 0)) {
    source.setDevicePixelRatio(side / 128.0);
    return source;
  }
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  warpRefractWater(source, out,
                   {static_cast<float>(fill), static_cast<float>(slope), static_cast<float>(time),
                    static_cast<float>(kick), static_cast<float>(power), static_cast<float>(side) / 128},
                   rows(side));
  out.setDevicePixelRatio(side / 128.0);
  return out;
}

}  // namespace kd
