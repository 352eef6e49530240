/*
 * Subscribes to logind's sleep signal when the bus is connected and passes on only its false
 * value, sent after waking, as woke(); true is ignored.
 */
#include "platform/desktop/LogindWakeNotifier.h"

namespace kd::platform {

LogindWakeNotifier::LogindWakeNotifier(QDBusConnection bus, QObject* parent) : WakeNotifier(parent) {
  if (!bus.isConnected()) return;
  bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
              SLOT(prepareForSleep(bool)));
}

void LogindWakeNotifier::prepareForSleep(bool sleeping) {
  if (!sleeping) emit woke();
}

}  // namespace kd::platform
