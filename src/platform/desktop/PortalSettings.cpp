/*
 * Holds the portal's D-Bus names and peels nested variants off a setting's value.
 */
#include "platform/desktop/PortalSettings.h"

#include <QDBusVariant>

namespace kd::platform::portal {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

QVariant unwrapped(const QVariant& value) {
  constexpr int maxWrappings = 4;
  QVariant inner = value;
  // A value wrapped five times comes out still wrapped once, so a caller's type check turns it
  // down.
  for (int i = 0; i < maxWrappings && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++i) {
    inner = inner.value<QDBusVariant>().variant();
  }
  return inner;
}

}  // namespace kd::platform::portal
