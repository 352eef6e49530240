// The badges room's part of the store: the badge-effect options of the selected app or AI
// live icon.
#pragma once

#include "live/badges/BadgeOptions.h"

#include <functional>

namespace kd {

class StoreCore;

class BadgeStore {
 public:
  // `syncBadgeActivity` hands the new targets to the activity tiles.
  BadgeStore(StoreCore& core, std::function<void()> syncBadgeActivity)
      : core_(core), syncBadgeActivity_(std::move(syncBadgeActivity)) {}

  // The options of the selected app, else of the selected live profile, else the defaults.
  BadgeOptions selectedBadgeOptions() const;
  // Stores `options` (a threshold below 1 as 1) on the selected app, writing the app list,
  // or on the selected live profile, writing the live-icon list; a failed write puts the old
  // options back and is shown. Then re-synchronises the activity tiles (unless the write
  // failed).
  void setBadgeOptions(BadgeOptions options);

 private:
  StoreCore& core_;
  std::function<void()> syncBadgeActivity_;
};

}  // namespace kd
