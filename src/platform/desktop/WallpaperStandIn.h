// A wallpaper that a test scripts: a picture, a colour, none, and changes.
#pragma once

#include "platform/desktop/WallpaperSource.h"

namespace kd::platform {

class WallpaperStandIn final : public WallpaperSource {
  Q_OBJECT
 public:
  using WallpaperSource::WallpaperSource;

  Wallpaper current(Appearance appearance) const override { return appearance == Appearance::dark ? dark_ : light_; }

  // Sets the wallpaper of both appearances, or of the dark one alone; emits changed()
  // only when something differs.
  void set(const Wallpaper& wallpaper) { update(wallpaper, wallpaper); }
  void setDark(const Wallpaper& wallpaper) { update(light_, wallpaper); }

 private:
  void update(const Wallpaper& light, const Wallpaper& dark) {
    if (light == light_ && dark == dark_) return;
    light_ = light;
    dark_ = dark;
    emit changed();
  }

  Wallpaper light_;
  Wallpaper dark_;
};

}  // namespace kd::platform
