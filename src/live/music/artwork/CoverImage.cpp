#include "live/music/artwork/CoverImage.h"

#include "artwork/import/ImportedImage.h"

#include <QBuffer>

namespace kd {

QImage coverImage(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  // Scaling while decoding keeps a large cover from being decoded whole (JPEG decodes
  // straight to a smaller size); the size is the stored one, before turning upright,
  // whose longer side is the same.
  const QSize size = reader.size();
  if (size.isValid() && std::max(size.width(), size.height()) > kMaxCoverPixels) {
    reader.setScaledSize(size.scaled(kMaxCoverPixels, kMaxCoverPixels, Qt::KeepAspectRatio));
  }
  QImage image = readImportedImage(reader).image;
  if (image.isNull()) return {};
  // Readers that ignore the scaled size.
  if (std::max(image.width(), image.height()) > kMaxCoverPixels) {
    image = image.scaled(kMaxCoverPixels, kMaxCoverPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace kd
