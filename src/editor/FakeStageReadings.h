// StageReadings that a test fills: a chat profile named "Claude" with the reading and
// badge options set, recording what the Dock tile is asked to play.
#pragma once

#include "editor/StageReadings.h"

#include <vector>

namespace kd {

class FakeStageReadings : public StageReadings {
 public:
  std::string profileName() const override { return "Claude"; }
  Product product() const override { return Product::chat; }
  std::string productName() const override { return "Claude"; }
  std::optional<Reading> reading() const override { return currentReading; }
  void playThinkingOnDock(double until) override { dockThinking.push_back(until); }
  BadgeOptions badgeOptions() const override { return badge; }

  std::optional<Reading> currentReading;
  BadgeOptions badge;
  std::vector<double> dockThinking;
};

}  // namespace kd
