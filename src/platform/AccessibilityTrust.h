// Whether the user lets the program use the accessibility interface and tap events.
#pragma once

#include <optional>
#include <string>

namespace kd::platform {

class AccessibilityTrust {
 public:
  virtual ~AccessibilityTrust() = default;
  virtual bool isTrusted() const = 0;
  // Whether the program is trusted, showing the system's prompt to trust it when it is
  // not; where there is no prompt, the plain answer.
  virtual bool isTrustedAfterPrompt() { return isTrusted(); }
  // What keeps the program from the Dock where no trust could help (no supported dock
  // runs, or the desktop gives no window positions), in the user's words; none otherwise.
  virtual std::optional<std::string> missing() const { return std::nullopt; }
};

}  // namespace kd::platform
