// The Safari live icon shown in the Dock, with its activity reader, renderer and
// native-tile route. It starts with no compass, no panels and no timer.
#pragma once

#include "live/browsers/SafariTiles.h"

namespace kd {

class DockSafariTiles final : public SafariTiles {
 public:
  DockSafariTiles() = default;
  DockSafariTiles(const DockSafariTiles&) = delete;
  DockSafariTiles& operator=(const DockSafariTiles&) = delete;

  const std::optional<LocalApp>& finishApp() const { return finishApp_; }
  void setFinishApp(const std::optional<LocalApp>& app) override { finishApp_ = app; }
  void configure(const std::optional<SafariCompass>& compass) override;

 private:
  std::optional<LocalApp> finishApp_;
};

}  // namespace kd
