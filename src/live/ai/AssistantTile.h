// The running live icon of one AI profile as the store knows it: once made it polls
// the profile's usage and renders its frames on its own.
#pragma once

namespace kd {

class AssistantTile {
 public:
  virtual ~AssistantTile() = default;

  // Starts one usage fetch unless one is running; returns at once.
  virtual void refreshUsage() = 0;
  // Stops polling and hides the live icon.
  virtual void disable() = 0;
};

}  // namespace kd
