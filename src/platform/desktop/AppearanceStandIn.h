// A system appearance that a test switches.
#pragma once

#include "platform/desktop/SystemAppearance.h"

#include <optional>
#include <utility>

namespace kd::platform {

class AppearanceStandIn final : public SystemAppearance {
  Q_OBJECT
 public:
  explicit AppearanceStandIn(Appearance appearance = Appearance::light, QObject* parent = nullptr)
      : SystemAppearance(parent), current_(appearance) {}

  Appearance current() const override { return current_; }
  // Takes the answer on its way, if any.
  void waitForReading(std::chrono::milliseconds) override {
    if (const auto answer = std::exchange(answer_, std::nullopt)) set(*answer);
  }

  // A first answer that is on its way: current() keeps its value until
  // waitForReading() takes it in.
  void answerLater(Appearance appearance) { answer_ = appearance; }

  // Switches the appearance; emits changed() only when it differs.
  void set(Appearance appearance) {
    if (appearance == current_) return;
    current_ = appearance;
    emit changed();
  }

 private:
  Appearance current_;
  std::optional<Appearance> answer_;
};

}  // namespace kd::platform
