// The system's light or dark appearance, with a signal when it changes.
#pragma once

#include <QObject>

#include <chrono>

namespace kd::platform {

enum class Appearance { light, dark };

class SystemAppearance : public QObject {
  Q_OBJECT
 public:
  // The appearance the system shows programs in now.
  virtual Appearance current() const = 0;
  // Waits at most `bound` for the system's first answer while it is on its way, so
  // that current() then gives the appearance the desktop shows. Returns at once when
  // the answer is in or nobody can give one.
  virtual void waitForReading(std::chrono::milliseconds bound) = 0;

 signals:
  // The appearance changed; current() gives the new one.
  void changed();

 protected:
  using QObject::QObject;
};

}  // namespace kd::platform
