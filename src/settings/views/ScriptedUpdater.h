// An updater for tests: the test says whether it can check and reads back what was
// asked of it.
#pragma once

#include "settings/views/Updater.h"

namespace kd::testing {

class ScriptedUpdater : public Updater {
 public:
  void start() override { ++starts; }
  bool canCheck() const override { return ready; }
  bool automaticallyChecks() const override { return automatic; }
  void setAutomaticallyChecks(bool value) override { automatic = value; }
  void checkNow() override { ++checks; }

  void setReady(bool value) {
    ready = value;
    emit canCheckChanged();
  }

  bool ready = false;
  bool automatic = true;
  int starts = 0;
  int checks = 0;
};

}  // namespace kd::testing
