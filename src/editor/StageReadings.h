// What the preview stage needs of the live icons' rooms: the selected AI profile's
// product, name and reading and its Dock tile, and the selection's badge effect.
// StageModel::changed tells of a new reading. The app adapts the store (ModelStage); tests
// use FakeStageReadings.
#pragma once

#include "live/ai/product/Product.h"
#include "live/badges/BadgeOptions.h"
#include "records/Reading.h"

#include <optional>
#include <string>

namespace kd {

class StageReadings {
 public:
  virtual ~StageReadings() = default;

  // The selected live profile's name.
  virtual std::string profileName() const = 0;
  virtual Product product() const = 0;
  virtual std::string productName() const = 0;
  // The selected profile's latest reading, valid or not.
  virtual std::optional<Reading> reading() const = 0;
  // The selected profile's running Dock tile plays its thinking animation until `until` on
  // the editor's clock; nothing without one.
  virtual void playThinkingOnDock(double until) = 0;
  // The badge-effect options of the selection.
  virtual BadgeOptions badgeOptions() const = 0;
};

}  // namespace kd
