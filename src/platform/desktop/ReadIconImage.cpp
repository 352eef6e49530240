/*
 * Loads an icon file into memory, picks its biggest image by area and centres it on a transparent
 * square. A failure at any step travels on as a null image, so callers have one result to test.
 */
#include "platform/desktop/ReadIconImage.h"

#include "platform/ReadRegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace kd::platform {
namespace {

QImage largestRepresentation(QImageReader& reader) {
  QImage largest = reader.read();
  // Formats with a single image report a count of 0 or 1.
  for (int i = 1; i < reader.imageCount(); ++i) {
    // A failed jump ends the search but keeps the best image found so far.
    if (!reader.jumpToImage(i)) break;
    QImage image = reader.read();
    if (qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height()) largest = std::move(image);
  }
  return largest;
}

}  // namespace

QImage readIconImage(const std::string& path, int side) {
  auto bytes = readRegularFile(path, kMaxIconFileBytes);
  if (!bytes) return {};
  // The buffer reads from `bytes` without copying, so `bytes` must outlive the reader.
  QBuffer buffer(&*bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return squareIcon(largestRepresentation(reader), side);
}

QImage squareIcon(const QImage& image, int side) {
  if (image.isNull() || side <= 0) return {};
  QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::transparent);
  const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&square);
  // A 200 × 100 image for side 64 scales to 64 × 32 and lands at (0, 16).
  painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
  return square;
}

}  // namespace kd::platform
