#include "settings/dock/OwnTileOverlay.h"

#include "dock/testing/OverlayScene.h"
#include "platform/desktop/StandInDockTile.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kd {
namespace {

QImage ownTileFrame(QColor colour) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// The program's item is the stand-in scene's first tile here. Over a real dock the panel
// shows each frame the tile is given, and nothing without a frame, a real dock or an
// installed program.
TEST(OwnTileOverlay, ShowsTheTilesFramesOverTheProgramsItemOnARealDock) {
  const struct {
    const char* name;
    bool installed, realDock, frame, shown;
  } cases[] = {
      {"animating over a real dock", true, true, true, true},
      {"no frame: the dock's own icon", true, true, false, false},
      {"the stand-in Dock draws the tile itself", true, false, true, false},
      {"not installed: no item of it", false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dock::testing::OverlayScene scene;
    platform::StandInDockTile tile;
    OwnTileOverlay overlay(scene.clock, tile, c.installed ? "/Applications/Safari.app" : "",
                           [&] { return c.realDock; });
    if (c.frame) tile.display(ownTileFrame(Qt::red));
    scene.run(0.2);
    EXPECT_EQ(overlay.panel() && overlay.panel()->isVisible(), c.shown);
    if (!c.shown) continue;
    const dock::testing::RecordingWindow& window = *scene.windows.at(0);
    const int displays = window.displays;
    tile.display(ownTileFrame(Qt::green));
    EXPECT_GT(window.displays, displays) << "each new frame is shown";
    QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
      QPainter painter(&painted);
      window.painted->paint(painter, QRectF(0, 0, 32, 32));
    }
    EXPECT_EQ(painted.pixelColor(16, 16), QColor(Qt::green));
    tile.display(QImage());
    EXPECT_FALSE(overlay.panel()->isVisible()) << "the animation stopped";
  }
}

}  // namespace
}  // namespace kd
