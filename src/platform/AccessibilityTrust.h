// Whether the user lets the program use the accessibility interface and tap events.
#pragma once

namespace kd::platform {

class AccessibilityTrust {
 public:
  virtual ~AccessibilityTrust() = default;
  virtual bool isTrusted() const = 0;
  // Whether the program is trusted, showing the system's prompt to trust it when it is
  // not; where there is no prompt, the plain answer.
  virtual bool isTrustedAfterPrompt() { return isTrusted(); }
};

}  // namespace kd::platform
