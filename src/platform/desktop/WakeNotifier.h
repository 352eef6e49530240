// Tells when the machine woke from sleep.
#pragma once

#include <QObject>

namespace kd::platform {

class WakeNotifier : public QObject {
  Q_OBJECT
 signals:
  void woke();

 protected:
  using QObject::QObject;
};

}  // namespace kd::platform
