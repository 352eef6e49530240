// A wake notifier that a test wakes.
#pragma once

#include "platform/desktop/WakeNotifier.h"

namespace kd::platform {

class WakeStandIn final : public WakeNotifier {
  Q_OBJECT
 public:
  explicit WakeStandIn(QObject* parent = nullptr) : WakeNotifier(parent) {}

  void wake() { emit woke(); }
};

}  // namespace kd::platform
