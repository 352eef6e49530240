/*
 * Encodes an image into memory, dropping any partly written bytes if saving fails.
 */
#include "artwork/compositor/PngData.h"

#include <QBuffer>

namespace kd {

QByteArray pngData(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return data;
}

}  // namespace kd
