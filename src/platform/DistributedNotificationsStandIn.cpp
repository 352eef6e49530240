/*
 * Wraps the observer's callback in a filter on the exact name and subscribes the wrapper to the
 * shared distributed notifications; the wrapper owns the name and the callback, so neither depends
 * on the caller's lifetime.
 */
#include "platform/DistributedNotificationsStandIn.h"

#include "platform/StandInDesktopShared.h"

namespace kd::platform {

Subscription DistributedNotificationsStandIn::observeDistributed(
    std::string name, std::function<void(const DistributedNotification&)> received) {
  return shared_.subscribe(
      shared_.distributed,
      std::function<void(DistributedNotification)>(
          [name = std::move(name), received = std::move(received)](const DistributedNotification& notification) {
            if (notification.name == name) received(notification);
          }));
}

}  // namespace kd::platform
