// The system's light or dark appearance, with a signal when it changes.
#pragma once

#include <QObject>

namespace kd::platform {

enum class Appearance { light, dark };

class SystemAppearance : public QObject {
  Q_OBJECT
 public:
  // The appearance the system shows programs in now.
  virtual Appearance current() const = 0;

 signals:
  // The appearance changed; current() gives the new one.
  void changed();

 protected:
  using QObject::QObject;
};

}  // namespace kd::platform
