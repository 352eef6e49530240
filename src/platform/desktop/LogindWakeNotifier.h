// Wake from sleep as logind announces it: the PrepareForSleep(false) signal of
// org.freedesktop.login1.Manager on the system bus.
#pragma once

#include "platform/desktop/WakeNotifier.h"

#include <QDBusConnection>

namespace kd::platform {

class LogindWakeNotifier final : public WakeNotifier {
  Q_OBJECT
 public:
  // Listens on `bus` (the system bus); without a bus it stays silent.
  explicit LogindWakeNotifier(QDBusConnection bus, QObject* parent = nullptr);

 public slots:
  // logind's signal: true before sleeping, false after waking.
  void prepareForSleep(bool sleeping);
};

}  // namespace kd::platform
