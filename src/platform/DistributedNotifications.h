// Notifications that one application posts for every other to observe, by name, each
// with the poster's process id and a dictionary of details (Music announces its track
// this way).
#pragma once

#include "platform/Subscription.h"

#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <string>

namespace kd::platform {

struct DistributedNotification {
  std::string name;
  std::int32_t senderPid = 0;
  QVariantMap userInfo;
};

class DistributedNotifications {
 public:
  virtual ~DistributedNotifications() = default;
  // `received` is called on the subscribing thread (its event loop must run) for every
  // notification named `name`, from any sender.
  virtual Subscription observeDistributed(std::string name,
                                          std::function<void(const DistributedNotification&)> received) = 0;
};

}  // namespace kd::platform
