// The presenter of custom icons as the store knows it: one tile with Dock and
// app-switcher overlays for every applied app that needs custom artwork, and the live
// icons of the music players among them. It is handed every applied app.
#pragma once

#include "records/LocalApp.h"

#include <vector>

namespace kd {

class CustomTiles {
 public:
  virtual ~CustomTiles() = default;

  // Takes the applied apps, each with its style for the system's appearance; an
  // empty list drops every tile.
  virtual void configure(const std::vector<LocalApp>& apps) = 0;
  // Redraws the decorations of the app's tile from its new placement at once,
  // without rebuilding the tile; nothing when the app has no tile or no decorations.
  virtual void refreshPlacement(const LocalApp& app) = 0;
};

}  // namespace kd
