// The custom tiles shown in the Dock: for every admitted app a tile whose artwork goes
// to the app's native Dock tile where the Dock allows it, else to overlay panels over
// its Dock tile and its app-switcher button. A tile is rebuilt only when the app's
// bundle, look or player options change. It shows nothing and starts no timer before
// its first configure(). Main thread only.
#pragma once

#include "dock/CustomTiles.h"
#include "dock/native/PresenterServices.h"
#include "live/music/artwork/PlayerFeed.h"
#include "shaders/gating/ShaderVisibility.h"

#include <QUuid>

#include <map>
#include <memory>

namespace kd {

class CustomTile;
struct CustomTileServices;

class DockCustomTiles final : public CustomTiles {
 public:
  // `services` and `feeds` must outlive the tiles.
  DockCustomTiles(const PresenterServices& services, PlayerFeeds& feeds);
  ~DockCustomTiles() override;
  DockCustomTiles(const DockCustomTiles&) = delete;
  DockCustomTiles& operator=(const DockCustomTiles&) = delete;

  void configure(const std::vector<LocalApp>& apps) override;
  void refreshPlacement(const LocalApp& app) override;

  // The tile of the app with `id`; null when it has none.
  const CustomTile* tile(const QUuid& id) const;
  CustomTile* tile(const QUuid& id);
  std::size_t tileCount() const { return tiles_.size(); }

 private:
  ShaderVisibility visibility_;
  std::unique_ptr<CustomTileServices> tileServices_;
  std::map<QUuid, std::shared_ptr<CustomTile>> tiles_;
};

}  // namespace kd
