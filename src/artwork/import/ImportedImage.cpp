#include "artwork/import/ImportedImage.h"

#include "artwork/compositor/ScaleKernels.h"
#include "artwork/import/PngOrientation.h"
#include "artwork/import/SelfContainedSvg.h"
#include "platform/ReadRegularFile.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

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

// `size` scaled down to fit a side × side square, kept when it fits.
QSize fittedSize(QSize size, int side) {
  const int longer = std::max(size.width(), size.height());
  if (longer <= side) return size;
  const double scale = double(side) / longer;
  return {std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale)))};
}

// The reader's current image of at most `maxPixels`, fitted into side × side when `side`
// is positive.
ImportedImage decodeImage(QImageReader& reader, qint64 maxPixels, int side) {
  // Some readers (SVG) allocate the image themselves, so the declared size is checked
  // first; Qt's allocation limit then bounds the readers that trust nested data (an
  // ICNS entry holding a PNG of another size) and those that decode the whole image
  // before fitting it (16-bit and interlaced PNGs): one full decode of the largest
  // image at 16 bits a channel. The limit is process-wide, so it is set once, before
  // the first imported image.
  static const bool limited = [] {
    QImageReader::setAllocationLimit(int((kMaxFittedImagePixels * 8 + (1 << 20) - 1) >> 20));
    return true;
  }();
  Q_UNUSED(limited);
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
  if (size.isValid()) {
    pixels += qint64(size.width()) * size.height();
    if (pixels > maxPixels) return {.pixels = pixels, .size = size, .tooLarge = true};
    // Readers that can decode straight to the smaller size (PNG row by row) never hold
    // the whole image; the others scale their full decode.
    if (side > 0 && fittedSize(size, side) != size) reader.setScaledSize(fittedSize(size, side));
  }

  QImage image = reader.read();
  if (image.isNull()) return {};
  const QSize own = size.isValid() ? size : image.size();
  pixels = std::max({pixels, qint64(own.width()) * own.height(), qint64(image.width()) * image.height()});
  if (pixels > maxPixels) return {.pixels = pixels, .size = own, .tooLarge = true};
  if (format == "png" && reader.autoTransform() && reader.transformation() == QImageIOHandler::TransformationNone) {
    image = orientedImage(image, pngOrientation(deviceBytes(reader.device())));
  }
  // A reader that could not tell the size (ICNS) decoded it whole.
  if (side > 0 && fittedSize(image.size(), side) != image.size()) {
    const QSize fitted = fittedSize(image.size(), side);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    image = lanczosScale(image, fitted.width(), fitted.height());
  }
  return {std::move(image), pixels, own};
}

}  // namespace

std::optional<QByteArray> readImportedFile(const std::filesystem::path& path) {
  return platform::readRegularFile(path.string(), kMaxImportedFileBytes);
}

ImportedImage readImportedImage(QImageReader& reader, qint64 maxPixels) {
  return decodeImage(reader, std::min(maxPixels, kMaxImportedImagePixels), 0);
}

ImportedImage readFittedImage(QImageReader& reader, int side) {
  return decodeImage(reader, kMaxFittedImagePixels, side);
}

}  // namespace kd
