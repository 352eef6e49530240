// Whether this program may send Apple events to another application, as the result code
// the system gives. Consent goes with the target's bundle identifier.
#pragma once

#include <cstdint>

namespace kd::platform {

inline constexpr int kAutomationAllowed = 0;
inline constexpr int kAutomationNoSuchProcess = -600;
inline constexpr int kAutomationNotPermitted = -1743;
inline constexpr int kAutomationNeedsConsent = -1744;

class Automation {
 public:
  virtual ~Automation() = default;
  // The answer for the application with `pid` (target of the core suite's get-data
  // event): kAutomationAllowed, kAutomationNotPermitted, kAutomationNeedsConsent,
  // kAutomationNoSuchProcess or another code.
  virtual int permissionToAutomate(std::int32_t pid) const = 0;
  // The same, letting the system ask the user when consent was never given; the answer
  // is the user's.
  virtual int askPermissionToAutomate(std::int32_t pid) = 0;
};

}  // namespace kd::platform
