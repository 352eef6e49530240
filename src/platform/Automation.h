// Whether this program may send Apple events to another application, asked without
// prompting the user, as the result code the system gives.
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
};

}  // namespace kd::platform
