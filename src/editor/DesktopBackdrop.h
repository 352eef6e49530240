// What the "Wallpaper" backdrop draws: the desktop's picture, decoded small, or its plain
// colour. It keeps a key of what it last resolved (screen, picture, the picture's
// modification time, appearance) and reads nothing while that key stays the same.
#pragma once

#include "platform/desktop/WallpaperSource.h"

#include <QImage>

#include <optional>
#include <string>

namespace kd {

// Pictures are decoded at most this long on their longer side.
inline constexpr int kBackdropPictureSide = 1280;

class DesktopBackdrop {
 public:
  // Re-resolves for `wallpaper` as shown on `screen` in `appearance`; returns whether
  // anything was read (and so may need drawing again).
  bool refresh(const std::string& screen, const platform::Wallpaper& wallpaper, platform::Appearance appearance);

  // The picture, when one was decoded; null otherwise.
  const QImage& image() const { return image_; }
  const std::optional<QColor>& color() const { return color_; }
  // How many times a picture was decoded, for tests of the key.
  int decodes() const { return decodes_; }

 private:
  std::string key_;
  QImage image_;
  std::optional<QColor> color_;
  int decodes_ = 0;
};

// The picture file at `path`, scaled to fit kBackdropPictureSide; null when it is not a
// regular file, too large to read or decode, or not an image.
QImage decodeBackdropPicture(const std::string& path);

}  // namespace kd
