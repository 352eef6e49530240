// The desktop's own wallpaper for the light or the dark appearance: a picture file, a
// plain colour, or nothing when the desktop does not say.
#pragma once

#include "platform/desktop/SystemAppearance.h"

#include <QColor>
#include <QObject>

#include <optional>
#include <string>

namespace kd::platform {

struct Wallpaper {
  // A local picture file.
  std::optional<std::string> picturePath;
  // The plain colour shown instead of a picture.
  std::optional<QColor> color;
  bool operator==(const Wallpaper&) const = default;
};

class WallpaperSource : public QObject {
  Q_OBJECT
 public:
  // The wallpaper the desktop shows in `appearance`; empty when unknown.
  virtual Wallpaper current(Appearance appearance) const = 0;

 signals:
  void changed();

 protected:
  using QObject::QObject;
};

}  // namespace kd::platform
