// The stand-in desktop's answers to whether this program may send another application
// Apple events: per application ("automation"), overridden per bundle identifier
// ("automationConsent"); asking with a prompt is recorded.
#pragma once

#include "platform/Automation.h"

namespace kd::platform {

struct StandInDesktopShared;

class AutomationStandIn final : public Automation {
 public:
  explicit AutomationStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  // The application's scripted answer; kAutomationNoSuchProcess when no running
  // application has `pid`.
  int permissionToAutomate(std::int32_t pid) const override;
  int askPermissionToAutomate(std::int32_t pid) override;

 private:
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
