#include "artwork/import/CustomIcon.h"

#include "artwork/compositor/PngData.h"
#include "artwork/compositor/ScaleKernels.h"
#include "artwork/import/Composer.h"
#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"

#include <QBuffer>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kd {
namespace {

[[noreturn]] void unreadable() { throw CustomIconError(CustomIconError::Case::unreadable); }

QImage fittedImage(const QImage& image) {
  const int longer = std::max(image.width(), image.height());
  if (longer <= CustomIcon::maxSide) return image;
  const double scale = double(CustomIcon::maxSide) / longer;
  const int width = std::max(1, int(std::lround(image.width() * scale)));
  const int height = std::max(1, int(std::lround(image.height() * scale)));
  return lanczosScale(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), width, height);
}

}  // namespace

std::string lowerExtension(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

QByteArray CustomIcon::load(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == "icon") return Composer::render(path);
  if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) unreadable();
  const QByteArray expected = extension == "icns" ? "icns" : "png";
  std::optional<QByteArray> bytes = readImportedFile(path);
  if (!bytes) unreadable();
  QBuffer buffer(&*bytes);
  buffer.open(QIODevice::ReadOnly);
  // Over a buffer the reader has no file name to go by, so the content decides.
  QImageReader source(&buffer);
  if (source.format() != expected) unreadable();
  return png(source);
}

QByteArray CustomIcon::png(QImageReader& source) {
  source.setAutoTransform(true);
  // Readers of single images report a count of 0 or 1; the ICNS reader cannot tell an
  // image's size without decoding it.
  const int count = std::max(1, source.imageCount());
  QImage image;
  for (int i = 0; i < count; ++i) {
    if (count > 1 && !source.jumpToImage(i)) break;
    QImage candidate = readImportedImage(source).image;
    if (candidate.width() > image.width()) image = std::move(candidate);
  }
  if (image.isNull()) unreadable();
  QByteArray data = pngData(fittedImage(image));
  if (data.isEmpty()) unreadable();
  return data;
}

}  // namespace kd
