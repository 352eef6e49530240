/*
 * Derives the wallpaper from four desktop background settings read through the portal. Each key is
 * asked for separately and its raw answer stored in settings_; later SettingChanged signals
 * overwrite single entries. Both routes go through update(), which recomputes the wallpaper and
 * emits changed() only when the result differs.
 */
#include "platform/desktop/PortalWallpaper.h"
#include "platform/desktop/PortalSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>

namespace kd::platform {
namespace {

const QString kBackgroundNamespace = QStringLiteral("org.gnome.desktop.background");
// The order matters: wallpaperFromSettings picks these by index, from 0 for the picture to 3 for
// the colour.
const std::array<QString, 4> kKeys = {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark"),
                                      QStringLiteral("picture-options"), QStringLiteral("primary-color")};

// A key not answered yet and a value of another type both give an empty string.
QString text(const QMap<QString, QVariant>& settings, const QString& key) {
  const QVariant inner = portal::unwrapped(settings.value(key));
  return inner.metaType() == QMetaType::fromType<QString>() ? inner.toString() : QString();
}

std::optional<std::string> localPicture(const QString& uri) {
  const QUrl url(uri);
  if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return std::nullopt;
  return url.toLocalFile().toStdString();
}

}  // namespace

Wallpaper wallpaperFromSettings(const QMap<QString, QVariant>& settings, Appearance appearance) {
  Wallpaper wallpaper;
  std::optional<std::string> picture;
  // A dark picture that is missing or not a local file falls back to the ordinary one below.
  if (appearance == Appearance::dark) picture = localPicture(text(settings, kKeys[1]));
  if (!picture) picture = localPicture(text(settings, kKeys[0]));
  const bool hidden = text(settings, kKeys[2]) == QStringLiteral("none");
  if (picture && !hidden) {
    wallpaper.picturePath = picture;
    return wallpaper;
  }
  const QColor color = QColor::fromString(text(settings, kKeys[3]));
  // Without a usable picture and with a colour that does not parse, the wallpaper keeps its
  // default colour.
  if (color.isValid()) wallpaper.color = color;
  return wallpaper;
}

PortalWallpaper::PortalWallpaper(QDBusConnection bus, QObject* parent) : WallpaperSource(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  // Qt D-Bus matches the slot by its argument types' names, which needs the variant
  // type registered first.
  qRegisterMetaType<QDBusVariant>();
  bus_.connect(portal::service, portal::path, portal::settingsInterface, QStringLiteral("SettingChanged"), this,
               SLOT(settingChanged(QString, QString, QDBusVariant)));
  for (const QString& key : kKeys) read(key);
}

void PortalWallpaper::settingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
  if (space == kBackgroundNamespace && std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end())
    update(key, value.variant());
}

void PortalWallpaper::read(const QString& key) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(portal::service, portal::path, portal::settingsInterface, QStringLiteral("Read"));
  call << kBackgroundNamespace << key;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    const QDBusPendingReply<QVariant> reply = *finished;
    // A failed read leaves the key out of settings_, where it counts as empty text.
    if (!reply.isError()) update(key, reply.value());
  });
}

// Compares the wallpaper before and after for both appearances, since this class does not know
// which one is in use. A new picture-uri-dark changes only the dark result and is reported; a new
// primary-color behind a visible picture changes neither and stays silent.
void PortalWallpaper::update(const QString& key, const QVariant& value) {
  const QMap<QString, QVariant> before = settings_;
  settings_.insert(key, value);
  if (wallpaperFromSettings(before, Appearance::light) != wallpaperFromSettings(settings_, Appearance::light) ||
      wallpaperFromSettings(before, Appearance::dark) != wallpaperFromSettings(settings_, Appearance::dark)) {
    emit changed();
  }
}

}  // namespace kd::platform
