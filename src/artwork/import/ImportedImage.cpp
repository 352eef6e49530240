#include "artwork/import/ImportedImage.h"

#include "platform/ReadRegularFile.h"

namespace kd {

std::optional<QByteArray> readImportedFile(const std::filesystem::path& path) {
  return platform::readRegularFile(path.string(), kMaxImportedFileBytes);
}

QImage readImportedImage(QImageReader& reader) {
  // The declared size is checked first because some readers (SVG) allocate the image
  // themselves; Qt's allocation limit then bounds the readers that trust nested data
  // (an ICNS entry holding a PNG of another size). The limit is process-wide, so it is
  // set once, before the first imported image.
  static const bool limited = [] {
    QImageReader::setAllocationLimit(kMaxImportedImageMegabytes);
    return true;
  }();
  Q_UNUSED(limited);
  const QSize size = reader.size();
  constexpr qint64 maxPixels = qint64{kMaxImportedImageMegabytes} * 1024 * 1024 / 4;
  if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) return {};
  return reader.read();
}

}  // namespace kd
