// The wallpaper of GNOME-family desktops, read through the desktop portal's Settings
// (namespace "org.gnome.desktop.background") and followed through its changes. Other
// desktops do not publish theirs there, and report none.
#pragma once

#include "platform/desktop/WallpaperSource.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QMap>
#include <QString>
#include <QVariant>

namespace kd::platform {

// The wallpaper the background settings describe ("picture-uri", "picture-uri-dark",
// "picture-options", "primary-color"): the dark picture when set and asked for, else the
// light one; the plain colour when the options say "none" or no local picture is set.
// Values may arrive wrapped in D-Bus variants.
Wallpaper wallpaperFromSettings(const QMap<QString, QVariant>& settings, Appearance appearance);

class PortalWallpaper final : public WallpaperSource {
  Q_OBJECT
 public:
  // Asks the portal on `bus` without waiting; nothing until it answers, and for good
  // without a bus, a portal or a GNOME-family desktop.
  explicit PortalWallpaper(QDBusConnection bus, QObject* parent = nullptr);

  Wallpaper current(Appearance appearance) const override { return wallpaperFromSettings(settings_, appearance); }

 public slots:
  // The portal's SettingChanged signal.
  void settingChanged(const QString& space, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& key);
  void update(const QString& key, const QVariant& value);

  QDBusConnection bus_;
  QMap<QString, QVariant> settings_;
};

}  // namespace kd::platform
