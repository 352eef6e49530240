// The running live icon of one AI profile: once made it polls the profile's usage
// and renders its frames on its own.
#pragma once

#include "live/ai/LiveProfile.h"

namespace kd {

class AssistantTile {
 public:
  explicit AssistantTile(LiveProfile profile) : profile_(std::move(profile)) {}
  virtual ~AssistantTile() = default;
  AssistantTile(const AssistantTile&) = delete;
  AssistantTile& operator=(const AssistantTile&) = delete;

  const LiveProfile& profile() const { return profile_; }

  // Starts one usage fetch unless one is running; returns at once.
  virtual void refreshUsage();
  // Stops polling and hides the live icon.
  virtual void disable();

 private:
  LiveProfile profile_;
};

}  // namespace kd
