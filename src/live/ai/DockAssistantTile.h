// The live icon of one AI profile shown in the Dock over its application's tile.
#pragma once

#include "live/ai/AssistantTile.h"
#include "live/ai/LiveProfile.h"

namespace kd {

class DockAssistantTile final : public AssistantTile {
 public:
  explicit DockAssistantTile(LiveProfile profile) : profile_(std::move(profile)) {}
  DockAssistantTile(const DockAssistantTile&) = delete;
  DockAssistantTile& operator=(const DockAssistantTile&) = delete;

  const LiveProfile& profile() const { return profile_; }

  void refreshUsage() override;
  void disable() override;

 private:
  LiveProfile profile_;
};

}  // namespace kd
