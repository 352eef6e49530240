/*
 * Shows the picture of the program's tile in an overlay panel. A change of the tile starts or
 * stops the panel's tracking and asks for a redraw, and the panel calls back into paint, which
 * reads the tile's current image.
 */
#include "settings/dock/OwnTileOverlay.h"

#include "platform/desktop/StandInDockTile.h"

#include <QPainter>

namespace kd {

namespace {

// The tile animates at 30 frames a second at most.
constexpr double kOwnTileRate = 30;

}  // namespace

OwnTileOverlay::OwnTileOverlay(dock::DockOverlayClock& clock, platform::StandInDockTile& tile,
                               const std::string& appPath, std::function<bool()> followsRealDock)
    : tile_(tile), followsRealDock_(std::move(followsRealDock)) {
  // Without a path panel_ stays null and the signal is not connected, so tileChanged can use
  // panel_ without a check.
  if (appPath.empty()) return;
  panel_ = std::make_unique<dock::DockArtworkPanel>(clock, appPath, *this, dock::PanelSurface::dock, 1, 0, [](bool) {});
  connect(&tile_, &platform::StandInDockTile::changed, this, &OwnTileOverlay::tileChanged);
  tileChanged();
}

void OwnTileOverlay::tileChanged() {
  if (tile_.content().isNull() || !followsRealDock_()) {
    panel_->stopTracking();
    return;
  }
  if (!panel_->tracking()) panel_->track(kOwnTileRate);
  panel_->redisplay();
}

void OwnTileOverlay::paint(QPainter& painter, const QRectF& rect) {
  if (tile_.content().isNull() || rect.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, tile_.content());
  painter.restore();
}

}  // namespace kd
