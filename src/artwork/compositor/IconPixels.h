// A square 8-bit RGBA raster of an image with byte-level access: bytes red, green, blue,
// alpha per pixel (QImage::Format_RGBA8888_Premultiplied on every platform), alpha
// premultiplied, sRGB, rows from the top, packed without gaps. The treatment renderer,
// the treatment panel and other renderers read and rewrite icon pixels through it.
#pragma once

#include "artwork/records/ArtworkTreatment.h"

#include <QImage>
#include <QSizeF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kd {

class IconPixels {
 public:
  // A raster of `image` stretched over side × side pixels with smooth interpolation;
  // nothing for a null image or a side below 1.
  static std::optional<IconPixels> make(const QImage& image, int side);

  // Pixels per edge; fixed once made.
  int side() const { return raster_.width(); }
  // side × side × 4 bytes; the pixel x from the left, y from the top starts at (y × side + x) × 4.
  std::span<std::uint8_t> bytes() { return {raster_.bits(), static_cast<std::size_t>(raster_.sizeInBytes())}; }
  std::span<const std::uint8_t> bytes() const {
    return {raster_.constBits(), static_cast<std::size_t>(raster_.sizeInBytes())};
  }

  // The un-premultiplied colour of the pixel whose red byte is at `offset`; nothing for a
  // fully transparent pixel. Requires: offset + 3 inside the raster.
  std::optional<InkColor> sample(std::size_t offset) const;

  // An image of the raster (RGBA8888 premultiplied) measuring `size` in device-independent
  // units; null when the size is empty. The image keeps its pixels when the raster changes
  // later; a raster that is no longer needed hands its pixels over without a copy.
  QImage image(QSizeF size) const&;
  QImage image(QSizeF size) &&;

  // Up to six dominant colours of the pixels above alpha 210, most frequent first, no two
  // closer than 0.37 in RGB.
  std::vector<InkColor> palette() const;

 private:
  explicit IconPixels(QImage raster) : raster_(std::move(raster)) {}

  // Format_RGBA8888_Premultiplied, square; its rows are packed since each is side × 4 bytes.
  QImage raster_;
};

}  // namespace kd
