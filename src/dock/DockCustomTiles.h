// The custom tiles shown in the Dock: native tiles where the Dock allows them, else
// overlay panels over the Dock and the app switcher. It shows nothing and starts no
// timer before its first configure().
#pragma once

#include "dock/CustomTiles.h"

namespace kd {

class DockCustomTiles final : public CustomTiles {
 public:
  DockCustomTiles() = default;
  DockCustomTiles(const DockCustomTiles&) = delete;
  DockCustomTiles& operator=(const DockCustomTiles&) = delete;

  void configure(const std::vector<LocalApp>& apps) override;
  void refreshPlacement(const LocalApp& app) override;
};

}  // namespace kd
