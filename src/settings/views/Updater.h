// What the program asks of a software updater: start it with the program, know
// whether a check can start now, read and write its automatic-check setting, and
// check when the user asks. Linux builds have none; tests script one.
#pragma once

#include <QObject>

namespace kd {

class Updater : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual void start() = 0;
  // Whether a check can start now; a change is announced by canCheckChanged.
  virtual bool canCheck() const = 0;
  virtual bool automaticallyChecks() const = 0;
  virtual void setAutomaticallyChecks(bool value) = 0;
  // A check the user asked for, whose outcome the updater shows itself.
  virtual void checkNow() = 0;

 signals:
  // May be emitted from any thread.
  void canCheckChanged();
};

}  // namespace kd
