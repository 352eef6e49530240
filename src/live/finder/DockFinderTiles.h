// The Finder live face shown in the Dock over the Finder's tile, with its native-tile
// route. It starts with no process timer.
#pragma once

#include "live/finder/FinderTiles.h"

namespace kd {

class DockFinderTiles final : public FinderTiles {
 public:
  DockFinderTiles() = default;
  DockFinderTiles(const DockFinderTiles&) = delete;
  DockFinderTiles& operator=(const DockFinderTiles&) = delete;

  void configure(const std::optional<LocalApp>& app) override;
};

}  // namespace kd
