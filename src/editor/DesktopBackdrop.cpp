/*
 * Turns a wallpaper into either a colour or a small picture held in memory, and skips the work
 * while its inputs stay the same. refresh joins them into a key; a new key drops the old result
 * and, when there is no colour, has decodeBackdropPicture read the file and decode its bytes.
 */
#include "editor/DesktopBackdrop.h"

#include "artwork/import/ImportedImage.h"

#include <QBuffer>
#include <QFileInfo>

namespace kd {

bool DesktopBackdrop::refresh(const std::string& screen, const platform::Wallpaper& wallpaper,
                              platform::Appearance appearance) {
  const std::string path = wallpaper.picturePath.value_or("");
  const QFileInfo file(QString::fromStdString(path));
  const qint64 modified = path.empty() ? 0 : file.lastModified().toMSecsSinceEpoch();
  const std::string colorName = wallpaper.color ? wallpaper.color->name(QColor::HexArgb).toStdString() : "";
  const std::string key = screen + "|" + path + "|" + std::to_string(modified) + "|" + colorName + "|" +
                          (appearance == platform::Appearance::dark ? "dark" : "light");
  if (key == key_) return false;
  // Stored before decoding, so a picture that cannot be decoded is not tried again on each call,
  // but only once the key changes.
  key_ = key;
  image_ = QImage();
  color_ = wallpaper.color;
  // A colour is the whole wallpaper; its picture is not read.
  if (!color_ && !path.empty()) {
    image_ = decodeBackdropPicture(path);
    // Counts attempts: a file that gives a null image adds one too.
    ++decodes_;
  }
  return true;
}

QImage decodeBackdropPicture(const std::string& path) {
  // Only regular files: a pipe or a device would block the main thread.
  std::optional<QByteArray> bytes = readImportedFile(path);
  if (!bytes) return {};
  QBuffer buffer(&*bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // Set before the read, so the reader delivers the small image itself: 3000 × 1500 becomes 1280 ×
  // 640. The box is square, so a quarter turn from the auto transform keeps the limit. Smaller
  // pictures, and those whose size is not known beforehand, are left unscaled.
  if (size.isValid() && std::max(size.width(), size.height()) > kBackdropPictureSide) {
    reader.setScaledSize(size.scaled(kBackdropPictureSide, kBackdropPictureSide, Qt::KeepAspectRatio));
  }
  return readImportedImage(reader).image;
}

}  // namespace kd
