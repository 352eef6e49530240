#include "artwork/compositor/ImageMemos.h"

#include "artwork/compositor/Compositor.h"

#include "artwork/compositor/Memo.h"

#include <utility>

namespace kd {

namespace {

// Enough for the icons of a full Dock and its switcher at a few raster sizes.
constexpr qsizetype kEntries = 96;

// A decoded picture and the data it came from, compared on a hit: data at the same address
// may have been freed and replaced since.
struct Decoded {
  QByteArray data;
  QImage image;
};

}  // namespace

QImage scaledToSquare(const QImage& image, int side) {
  if (image.isNull()) return image;
  const bool sized = image.size() == QSize(side, side);
  if (sized && image.format() == QImage::Format_ARGB32_Premultiplied) return image;
  static Memo<std::pair<qint64, int>, QImage> memo(kEntries);
  return memo(std::pair{image.cacheKey(), side}, [&] {
    QImage scaled = (sized ? image : image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(1);
    return scaled;
  });
}

QImage decodedImage(const QByteArray& data) {
  static Memo<std::pair<const char*, qsizetype>, Decoded> memo(kEntries);
  return memo(
             std::pair{data.constData(), data.size()},
             [&] {
               return Decoded{data, QImage::fromData(data)};
             },
             [&](const Decoded& hit) { return hit.data == data; })
      .image;
}

QImage rememberedTileMask(const QImage& base, int side) {
  if (base.isNull()) return {};
  static Memo<std::pair<qint64, int>, QImage> memo(kEntries);
  return memo(std::pair{base.cacheKey(), side}, [&] { return insetTileMask(base, side); });
}

}  // namespace kd
