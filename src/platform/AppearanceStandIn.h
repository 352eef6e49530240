// A system appearance that a test switches.
#pragma once

#include "platform/SystemAppearance.h"

namespace kd::platform {

class AppearanceStandIn final : public SystemAppearance {
  Q_OBJECT
 public:
  explicit AppearanceStandIn(Appearance appearance = Appearance::light, QObject* parent = nullptr)
      : SystemAppearance(parent), current_(appearance) {}

  Appearance current() const override { return current_; }

  // Switches the appearance; emits changed() only when it differs.
  void set(Appearance appearance) {
    if (appearance == current_) return;
    current_ = appearance;
    emit changed();
  }

 private:
  Appearance current_;
};

}  // namespace kd::platform
