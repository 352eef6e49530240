#include "artwork/compositor/ImageMemos.h"

#include "artwork/compositor/Compositor.h"

#include <QCache>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace kd {

namespace {

// Enough for the icons of a full Dock and its switcher at a few raster sizes.
constexpr qsizetype kEntries = 96;

template <class Key, class Value>
struct Memo {
  QMutex mutex;
  QCache<Key, Value> cache{kEntries};
};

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
  static Memo<std::pair<qint64, int>, QImage> memo;
  const std::pair key{image.cacheKey(), side};
  {
    QMutexLocker lock(&memo.mutex);
    if (const QImage* hit = memo.cache.object(key)) return *hit;
  }
  QImage scaled = (sized ? image : image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  scaled.setDevicePixelRatio(1);
  QMutexLocker lock(&memo.mutex);
  memo.cache.insert(key, new QImage(scaled));
  return scaled;
}

QImage decodedImage(const QByteArray& data) {
  static Memo<std::pair<const char*, qsizetype>, Decoded> memo;
  const std::pair key{data.constData(), data.size()};
  {
    QMutexLocker lock(&memo.mutex);
    if (const Decoded* hit = memo.cache.object(key); hit && hit->data == data) {
      return hit->image;
    }
  }
  QImage image = QImage::fromData(data);
  QMutexLocker lock(&memo.mutex);
  memo.cache.insert(key, new Decoded{data, image});
  return image;
}

QImage rememberedTileMask(const QImage& base, int side) {
  if (base.isNull()) return {};
  static Memo<std::pair<qint64, int>, QImage> memo;
  const std::pair key{base.cacheKey(), side};
  {
    QMutexLocker lock(&memo.mutex);
    if (const QImage* hit = memo.cache.object(key)) return *hit;
  }
  QImage mask = insetTileMask(base, side);
  QMutexLocker lock(&memo.mutex);
  memo.cache.insert(key, new QImage(mask));
  return mask;
}

}  // namespace kd
