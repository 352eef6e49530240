// The stand-in desktop's distributed notifications: observers of a name get what the
// stand-in desktop's postDistributedNotification posts under it, on their own thread.
#pragma once

#include "platform/DistributedNotifications.h"

namespace kd::platform {

struct StandInDesktopShared;

class DistributedNotificationsStandIn final : public DistributedNotifications {
 public:
  explicit DistributedNotificationsStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  Subscription observeDistributed(std::string name,
                                  std::function<void(const DistributedNotification&)> received) override;

 private:
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
