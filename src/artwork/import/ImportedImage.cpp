#include "artwork/import/ImportedImage.h"

#include "artwork/import/PngOrientation.h"
#include "artwork/import/SelfContainedSvg.h"
#include "platform/ReadRegularFile.h"

#include <QBuffer>

#include <algorithm>

namespace kd {
namespace {

// The whole content of the reader's device, its position kept; empty when it cannot
// be had.
QByteArray deviceBytes(QIODevice* device) {
  if (const auto* buffer = qobject_cast<const QBuffer*>(device)) return buffer->data();
  if (!device || !device->isOpen() || device->isSequential()) return {};
  const qint64 position = device->pos();
  if (!device->seek(0)) return {};
  QByteArray bytes = device->read(kMaxImportedFileBytes);
  device->seek(position);
  return bytes;
}

}  // namespace

std::optional<QByteArray> readImportedFile(const std::filesystem::path& path) {
  return platform::readRegularFile(path.string(), kMaxImportedFileBytes);
}

ImportedImage readImportedImage(QImageReader& reader, qint64 maxPixels) {
  // Some readers (SVG) allocate the image themselves, so the declared size is checked
  // first; Qt's allocation limit then bounds the readers that trust nested data (an
  // ICNS entry holding a PNG of another size). The limit is process-wide, so it is set
  // once, before the first imported image.
  static const bool limited = [] {
    QImageReader::setAllocationLimit(kMaxImportedImageMegabytes);
    return true;
  }();
  Q_UNUSED(limited);
  maxPixels = std::min(maxPixels, kMaxImportedImagePixels);
  const QByteArray format = reader.format();
  qint64 pixels = 0;
  if (format == "svgz") return {};  // compressed: what it references cannot be checked
  if (format == "svg") {
    const std::optional<qint64> embedded = selfContainedSvgPixels(deviceBytes(reader.device()));
    // Checked before the size is asked for: the SVG reader decodes embedded images to
    // tell it.
    if (!embedded || *embedded > maxPixels) return {};
    pixels = *embedded;
  }
  const QSize size = reader.size();
  if (size.isValid()) pixels += qint64(size.width()) * size.height();
  if (pixels > maxPixels) return {};

  QImage image = reader.read();
  pixels = std::max(pixels, qint64(image.width()) * image.height());
  if (image.isNull() || pixels > maxPixels) return {};
  if (format == "png" && reader.autoTransform() && reader.transformation() == QImageIOHandler::TransformationNone) {
    image = orientedImage(image, pngOrientation(deviceBytes(reader.device())));
  }
  return {std::move(image), pixels};
}

}  // namespace kd
