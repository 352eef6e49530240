// The stand-in desktop's accessibility trust, as "trusted" scripts it, or while a real
// dock is followed, which needs no permission; and what the running program's
// composition says is missing for it.
#pragma once

#include "platform/AccessibilityTrust.h"

namespace kd::platform {

class DockLayoutFeed;
struct StandInDesktopShared;

class AccessibilityTrustStandIn final : public AccessibilityTrust {
 public:
  // `dockLayout` is where a followed real dock is published; it must outlive the trust.
  AccessibilityTrustStandIn(StandInDesktopShared& shared, const DockLayoutFeed& dockLayout)
      : shared_(shared), dockLayout_(dockLayout) {}

  bool isTrusted() const override;
  bool isTrustedAfterPrompt() override;
  std::optional<std::string> missing() const override;

 private:
  StandInDesktopShared& shared_;
  const DockLayoutFeed& dockLayout_;
};

}  // namespace kd::platform
