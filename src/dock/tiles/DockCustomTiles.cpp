/*
 * Keeps one tile for each admitted app in step with the latest list of records. configure() drops
 * the tiles of apps no longer admitted, has the shader stills of new or changed ones made as a
 * batch, builds those tiles, and then points each player's feed at a bundle. The tiles are built
 * from one shared set of services, which carries the presenters, the feeds and the shader
 * visibility.
 */
#include "dock/tiles/DockCustomTiles.h"

#include "dock/overlay/DockOverlayClock.h"
#include "dock/tiles/CustomTile.h"
#include "dock/tiles/CustomTileArtwork.h"
#include "platform/MainThread.h"
#include "platform/desktop/System.h"

#include <algorithm>

namespace kd {

namespace {

// The bounds of the overlay clock's screens in the accessibility space (y down from
// the primary screen's top left), so that visibility and panels agree on the screens.
DisplayBounds overlayDisplays(const dock::DockOverlayClock& clock) {
  // Holds the clock by reference, so the clock must outlive the returned function. The screens are
  // read anew on each call. With a primary top of 1080, a screen at y 0 and 1080 high comes out at
  // 1080 - 0 - 1080 = 0.
  return [&clock] {
    std::vector<QRectF> bounds;
    const double top = clock.primaryTop();
    for (const dock::OverlayScreen& screen : clock.services().screens.screens()) {
      const QRectF& f = screen.frame;
      bounds.emplace_back(f.x(), top - f.y() - f.height(), f.width(), f.height());
    }
    return bounds;
  };
}

bool samePlayerOptions(const LocalApp& a, const LocalApp& b) { return a.playback == b.playback; }

}  // namespace

// visibility_ is declared before tileServices_ and so is ready when the services take it; the map
// of tiles, declared last, is destroyed first.
DockCustomTiles::DockCustomTiles(const PresenterServices& services, PlayerFeeds& feeds)
    : visibility_(services.system.desktop.accessibility, services.system.desktop.runningApplications,
                  services.system.desktop.dockLayout, overlayDisplays(services.overlayClock), services.system.clock),
      tileServices_(std::make_unique<CustomTileServices>(CustomTileServices{services, feeds, visibility_})) {
  KD_ASSERT_MAIN_THREAD();
}

// Defined here because deleting CustomTileServices needs its full type, which the header only
// declares.
DockCustomTiles::~DockCustomTiles() = default;

void DockCustomTiles::configure(const std::vector<LocalApp>& apps) {
  KD_ASSERT_MAIN_THREAD();
  std::vector<const LocalApp*> admitted;
  for (const LocalApp& app : apps) {
    if (admitsCustomTile(app)) admitted.push_back(&app);
  }
  std::erase_if(tiles_, [&](const auto& entry) {
    return std::none_of(admitted.begin(), admitted.end(), [&](const LocalApp* app) { return app->id == entry.first; });
  });
  // An app without a tile counts as changed. Differences in fields other than these three do not
  // rebuild a tile.
  const auto unchanged = [&](const LocalApp& app) {
    const auto existing = tiles_.find(app.id);
    if (existing == tiles_.end()) return false;
    const LocalApp& shown = existing->second->app();
    return shown.url == app.url && shown.style == app.style && samePlayerOptions(shown, app);
  };
  if (const ShaderStills& prepare = tileServices_->presenters.renderers.prepareShaderStills) {
    // The stills of the tiles about to be built, side by side rather than one by one.
    std::vector<LocalApp> stills;
    for (const LocalApp* app : admitted) {
      if (!app->livePlayer() && app->activeShader() && !unchanged(*app)) stills.push_back(*app);
    }
    prepare(stills);
  }
  for (const LocalApp* app : admitted) {
    if (unchanged(*app)) continue;
    const auto existing = tiles_.find(app->id);
    // The old tile hands its route on and goes only once its successor stands.
    std::shared_ptr<CustomTile> tile =
        CustomTile::make(*tileServices_, *app, existing != tiles_.end() ? existing->second.get() : nullptr);
    tiles_[app->id] = std::move(tile);
  }
  for (const MusicPlayer player : {MusicPlayer::music, MusicPlayer::spotify}) {
    const auto first = std::find_if(admitted.begin(), admitted.end(), [&](const LocalApp* app) {
      // Album artwork left unset counts as on, and the first match in list order wins. Without a
      // match the feed is configured with no URL.
      return app->livePlayer() == player && (!app->playback || app->playback->albumArtwork.value_or(true));
    });
    tileServices_->feeds.forPlayer(player).configure(first != admitted.end() ? std::optional((*first)->url)
                                                                             : std::nullopt);
  }
}

void DockCustomTiles::refreshPlacement(const LocalApp& app) {
  KD_ASSERT_MAIN_THREAD();
  if (const auto found = tiles_.find(app.id); found != tiles_.end()) found->second->refreshPlacement(app);
}

CustomTile* DockCustomTiles::tile(const QUuid& id) {
  const auto found = tiles_.find(id);
  return found == tiles_.end() ? nullptr : found->second.get();
}

const CustomTile* DockCustomTiles::tile(const QUuid& id) const {
  const auto found = tiles_.find(id);
  return found == tiles_.end() ? nullptr : found->second.get();
}

}  // namespace kd
