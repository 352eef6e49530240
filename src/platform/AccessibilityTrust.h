// Whether the user lets the program use the accessibility interface and tap events.
#pragma once

namespace kd::platform {

class AccessibilityTrust {
 public:
  virtual ~AccessibilityTrust() = default;
  virtual bool isTrusted() const = 0;
};

}  // namespace kd::platform
