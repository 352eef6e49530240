#include "artwork/compositor/ImageMemos.h"

#include "artwork/compositor/Compositor.h"

#include "artwork/compositor/Memo.h"

#include <algorithm>
#include <utility>

namespace kd {

namespace {

// Pictures are remembered by their bytes, enough for the icons of a full Dock and its
// switcher at a few raster sizes and the editor's preview. Counted by entries, the one-off
// large pictures of an export or a share card (4 MB each) stayed for the rest of the session.
constexpr qsizetype kMemoPictureBudget = qsizetype{8} << 20;

qsizetype memoPictureBytes(const QImage& image) { return std::max<qsizetype>(1, image.sizeInBytes()); }

using PictureMemo = Memo<std::pair<qint64, int>, QImage>;

// A decoded picture and the data it came from, compared on a hit: data at the same address
// may have been freed and replaced since.
struct Decoded {
  QByteArray data;
  QImage image;
};

PictureMemo& scaledPictures() {
  static PictureMemo memo(kMemoPictureBudget, memoPictureBytes);
  return memo;
}

Memo<std::pair<const char*, qsizetype>, Decoded>& decodedPictures() {
  static Memo<std::pair<const char*, qsizetype>, Decoded> memo(
      kMemoPictureBudget, [](const Decoded& decoded) { return memoPictureBytes(decoded.image); });
  return memo;
}

PictureMemo& rememberedTileMasks() {
  static PictureMemo memo(kMemoPictureBudget, memoPictureBytes);
  return memo;
}

}  // namespace

QImage scaledToSquare(const QImage& image, int side) {
  if (image.isNull()) return image;
  const bool sized = image.size() == QSize(side, side);
  if (sized && image.format() == QImage::Format_ARGB32_Premultiplied) return image;
  return scaledPictures()(std::pair{image.cacheKey(), side}, [&] {
    QImage scaled = (sized ? image : image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(1);
    return scaled;
  });
}

QImage decodedImage(const QByteArray& data) {
  return decodedPictures()(
             std::pair{data.constData(), data.size()},
             [&] {
               return Decoded{data, QImage::fromData(data)};
             },
             [&](const Decoded& hit) { return hit.data == data; })
      .image;
}

QImage rememberedTileMask(const QImage& base, int side) {
  if (base.isNull()) return {};
  return rememberedTileMasks()(std::pair{base.cacheKey(), side}, [&] { return insetTileMask(base, side); });
}

void forgetRememberedPictures() {
  scaledPictures().clear();
  decodedPictures().clear();
  rememberedTileMasks().clear();
}

}  // namespace kd
