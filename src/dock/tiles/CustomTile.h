// One admitted app's custom tile, private to DockCustomTiles: its artwork in a panel
// over the Dock tile and one over the switcher button, and its native tile route.
// While the route serves the app natively the panels are stopped; otherwise they track
// the tile and the button. A 0.5 s timer asks the route again. Main thread only.
#pragma once

#include "dock/native/NativeTileRoute.h"
#include "dock/native/PresenterServices.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/tiles/CustomTileArtwork.h"
#include "dock/tiles/DecoratedTileView.h"
#include "dock/tiles/TileArtworkView.h"
#include "dock/tiles/TileDecorationView.h"
#include "finish/LiveFinish.h"
#include "live/music/artwork/PlayerCompatibilityArtwork.h"
#include "live/music/artwork/PlayerFeed.h"
#include "records/LocalApp.h"
#include "shaders/gating/ShaderVisibility.h"

#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace kd {

// What every tile of one DockCustomTiles shares; it outlives them.
struct CustomTileServices {
  const PresenterServices& presenters;
  PlayerFeeds& feeds;
  ShaderVisibility& visibility;
};

class CustomTile : public std::enable_shared_from_this<CustomTile> {
 public:
  // A tile for `app`, taking over `replacing`'s route when it shows the same bundle
  // and stopping its panels and timer.
  static std::shared_ptr<CustomTile> make(const CustomTileServices& services, const LocalApp& app,
                                          CustomTile* replacing);
  CustomTile(const CustomTileServices& services, const LocalApp& app);
  ~CustomTile();
  CustomTile(const CustomTile&) = delete;
  CustomTile& operator=(const CustomTile&) = delete;

  const LocalApp& app() const { return app_; }
  // Takes `app`'s decoration placement when nothing else of its look differs; false
  // when it changed nothing.
  bool refreshPlacement(const LocalApp& app);

  // Asks the route to serve the app natively, and starts or stops the panels by its answer.
  void connectNativeTile();
  // One native frame; none when there is nothing to show.
  std::optional<QImage> nativeFrame();

  const dock::DockArtworkPanel& dockPanel() const { return *dock_.panel; }
  const dock::DockArtworkPanel& switcherPanel() const { return *switcher_.panel; }
  const NativeTileRoute* route() const { return route_.get(); }
  const QTimer& processTimer() const { return processTimer_; }
  // The artwork shown by a surface's panel.
  const TileArtworkView& artwork(bool dock) const { return *(dock ? dock_ : switcher_).artwork; }
  // The native shader view, when the native frames run one.
  const TileArtworkView* nativeShader() const { return nativeShader_.get(); }

 private:
  // One surface: its panel and the views it shows, with the drawing step's own finish
  // and cover correction.
  struct Surface {
    std::unique_ptr<TileArtworkView> artwork;
    std::unique_ptr<TileDecorationView> decoration;
    std::unique_ptr<DecoratedTileView> decorated;
    LiveFinish finish;
    PlayerCompatibilityArtwork compatibility;
    // Last, so that it goes before the views it shows.
    std::unique_ptr<dock::DockArtworkPanel> panel;

    explicit Surface(const Renderers& renderers) : finish(renderers) {}
  };

  void build(CustomTile* replacing);
  // `composed`: the app's composed icon, which a shader scene starts from.
  void makePanel(Surface& surface, bool dock, const QImage& composed);
  void draw(Surface& surface, bool dock);
  void trackPanels();
  void stopPanels();
  bool playerWithoutEdits() const;
  PlayerOptions playerOptions() const { return app_.playback.value_or(PlayerOptions()); }
  // Whether the native frames need the pointer and the selection.
  bool nativeNeedsInteraction() const;

  const CustomTileServices& services_;
  LocalApp app_;
  CustomTileArtwork artwork_;
  std::unique_ptr<NativeTileRoute> route_;
  LiveFinish playerFinish_;
  std::unique_ptr<TileArtworkView> nativeShader_;
  std::optional<QImage> lastCompositeBase_;
  QTimer processTimer_;
  std::unique_ptr<TileDecorationView> nativeAccessory_;
  std::optional<QImage> lastComposite_;
  // Every decoration view of the tile: Dock, switcher and native.
  std::vector<TileDecorationView*> accessoryViews_;
  Surface dock_;
  Surface switcher_;
};

}  // namespace kd
