// The stand-in desktop's accessibility trust, as "trusted" scripts it, and what the
// running program's composition says is missing for it.
#pragma once

#include "platform/AccessibilityTrust.h"

namespace kd::platform {

struct StandInDesktopShared;

class AccessibilityTrustStandIn final : public AccessibilityTrust {
 public:
  explicit AccessibilityTrustStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  bool isTrusted() const override;
  bool isTrustedAfterPrompt() override;
  std::optional<std::string> missing() const override;

 private:
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
