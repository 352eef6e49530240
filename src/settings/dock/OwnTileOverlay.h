// The program's own animated tile over the user's own dock. The stand-in Dock draws the
// tile itself; a real dock (Plank) knows nothing of it, so while the desktop follows one and
// the tile shows a picture, an overlay panel shows that picture over the program's item there,
// as the custom tiles' panels do over other applications' items. Main thread only.
#pragma once

#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/OverlaySurfaces.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace kd {

namespace platform {
class StandInDockTile;
}

class OwnTileOverlay final : public QObject, public dock::PanelArtwork {
 public:
  // `appPath` is where the program is installed (its desktop entry), empty when it is not,
  // and then no dock has an item of it to draw over. `tile` and `clock` must outlive this.
  OwnTileOverlay(dock::DockOverlayClock& clock, platform::StandInDockTile& tile, const std::string& appPath,
                 std::function<bool()> followsRealDock);

  void paint(QPainter& painter, const QRectF& rect) override;
  // Null when the program is not installed.
  const dock::DockArtworkPanel* panel() const { return panel_.get(); }

 private:
  void tileChanged();

  platform::StandInDockTile& tile_;
  std::function<bool()> followsRealDock_;
  std::unique_ptr<dock::DockArtworkPanel> panel_;
};

}  // namespace kd
