#include "artwork/import/CustomIcon.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/Composer.h"
#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"

#include "json/FileError.h"
#include "json/FileIO.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <optional>

namespace kd {
namespace {

[[noreturn]] void unreadable() { throw CustomIconError(CustomIconError::Case::unreadable); }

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
  // Read from the file as it is decoded: a large image's file is never held whole.
  QFile file;
  try {
    if (!file.open(openRegularFile(path), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) unreadable();
  } catch (const FileError&) {
    unreadable();
  }
  // Without a file name the reader goes by the content alone.
  QImageReader source(&file);
  if (source.format() != expected) unreadable();
  return png(source);
}

QByteArray CustomIcon::png(QImageReader& source) {
  source.setAutoTransform(true);
  // Readers of single images report a count of 0 or 1; the ICNS reader cannot tell an
  // image's size without decoding it.
  const int count = std::max(1, source.imageCount());
  ImportedImage widest;
  std::optional<QSize> tooLarge;
  for (int i = 0; i < count; ++i) {
    if (count > 1 && !source.jumpToImage(i)) break;
    ImportedImage candidate = readFittedImage(source, maxSide);
    if (candidate.tooLarge) tooLarge = candidate.size;
    if (!candidate.image.isNull() && candidate.size.width() > widest.size.width()) widest = std::move(candidate);
  }
  if (widest.image.isNull()) {
    if (tooLarge) throw CustomIconError(*tooLarge);
    unreadable();
  }
  QByteArray data = pngData(widest.image);
  if (data.isEmpty()) unreadable();
  return data;
}

}  // namespace kd
