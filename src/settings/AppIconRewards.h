// The store of app-icon rewards: it takes the facts of the saved configuration and
// the identifiers of library contributions, and decides which app-icon styles are
// unlocked.
#pragma once

#include "settings/AppIconFacts.h"

#include <string>
#include <vector>

namespace kd {

class AppIconRewards {
 public:
  AppIconRewards() = default;
  virtual ~AppIconRewards() = default;
  AppIconRewards(const AppIconRewards&) = delete;
  AppIconRewards& operator=(const AppIconRewards&) = delete;

  // With `announce` a newly reached reward may be announced.
  virtual void record(const AppIconFacts& facts, bool announce);
  // The identifiers of every stored contribution receipt, in stored order.
  virtual void recordContributions(const std::vector<std::string>& ids, bool announce);
};

}  // namespace kd
