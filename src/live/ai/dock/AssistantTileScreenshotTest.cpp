// A Claude tile end to end on a virtual X display with a compositing manager: a real
// process listed as Claude on the stand-in desktop, a scripted reading of 40 %, the still
// drawn by the compositor in the real overlay window over the stand-in Dock's tile, then
// the thinking strip playing once the detector says Claude answers. The pictures are
// kept as test artifacts.
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/testing/ChildProcess.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/PanelShots.h"
#include "dock/testing/ScreenShot.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "live/ai/dock/AssistantPanelArtwork.h"
#include "live/ai/testing/AssistantTileScene.h"
#include "platform/widgets/StandInDockWindow.h"
#include "testing/LogCapture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using platform::DesktopState;

// A strip of `frames` cells: `base` with a white band that sweeps across it.
ThinkingStrip sweepingStrip(const QImage& base, int side, int frames) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(frames)));
  ThinkingStrip strip{.image = QImage(side * columns, side * columns, QImage::Format_ARGB32_Premultiplied),
                      .side = side,
                      .columns = columns,
                      .rows = columns,
                      .frameCount = frames};
  strip.image.fill(Qt::transparent);
  QPainter painter(&strip.image);
  for (int k = 0; k < frames; ++k) {
    const QRect cell((k % columns) * side, (k / columns) * side, side, side);
    painter.drawImage(cell, base);
    painter.fillRect(QRect(cell.x() + k * side / frames, cell.y(), side / 6, side), QColor(255, 255, 255, 220));
  }
  return strip;
}

TEST(AssistantTile, ScreenshotOfTheFilledStillThenTheThinkingStripOverTheStandInDock) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());
  kd::testing::LogCapture log;

  testing::ChildProcess claude({.arguments = {"/bin/sleep", "120"}});
  testing::AssistantTileScene tiles(Product::claude);
  dock::testing::OverlayScene& scene = tiles.scene;
  scene.change(
      [&](DesktopState& s) { dock::testing::layDockTiles(s).children.at(2).set("AXFrame", QRectF(150, 708, 64, 64)); });
  tiles.launch(claude.pid());
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();

  dock::QtScreens screens;
  dock::DockOverlayClock clock(
      dock::OverlayServices{scene.system.system.desktop, scene.system.clock, screens, scene.alignment,
                            dock::OverlayWindow::maker(scene.system.compositing)},
      std::make_unique<dock::testing::ManualLink>());
  const PresenterServices services{scene.system.system, tiles.context,   tiles.rendering,
                                   scene.defaults,      tiles.renderers, clock};
  tiles.parts.renderStrip = [](const QImage& base, const Style&, std::optional<double>, bool, std::optional<Product>,
                               double, const std::optional<WeeklyCountdown>&, int side, const std::stop_token&) {
    return std::optional(sweepingStrip(base.scaled(side, side), side, 60));
  };
  Style style;
  style.hidesUsage = false;
  tiles.store.profile->style = style;
  tiles.store.reading = tiles.reading(40);
  DockAssistantTile tile(services, tiles.parts, tiles.store, *tiles.store.profile);
  tiles.store.tile = &tile;
  QTRY_VERIFY_WITH_TIMEOUT(!tile.passRunning(), 10000);
  // The first pass cleared the reading and asked the dashboard; it answers 40 %.
  tiles.answer(tiles.reading(40));
  const auto pass = [&] {
    tile.poll();
    QTRY_VERIFY_WITH_TIMEOUT(!tile.passRunning(), 10000);
  };
  pass();
  ASSERT_EQ(tile.rendered()->percent, 40);

  const dock::DockArtworkPanel& panel = tile.panel(0);
  const dock::testing::PanelShots shots{scene, clock, panel};
  // Three passes of the overlay clock over `seconds`.
  const auto settle = [&](double seconds) { shots.settle(seconds / 3); };
  settle(0.1);
  ASSERT_TRUE(panel.isVisible());
  const QImage still = shots.grab("ai-tile-still.png");
  // The bottom 40 % of the artwork is filled, the top is the placeholder's orange.
  const QColor filled = still.pixelColor(still.width() / 2, still.height() * 85 / 100);
  const QColor empty = still.pixelColor(still.width() / 2, still.height() * 25 / 100);
  EXPECT_NE(filled, empty);

  tiles.responding = true;
  pass();
  ASSERT_TRUE(tile.frames());
  settle(0.5);
  const QImage thinking = shots.grab("ai-tile-thinking-1.png");
  settle(0.5);
  const QImage later = shots.grab("ai-tile-thinking-2.png");
  EXPECT_NE(thinking, later) << "the artwork animates";
  pass();
  EXPECT_EQ(log.take().count("kaleidrop.ai.AssistantTile: Activity: Responding"), 1);
  tile.disable();
}

}  // namespace
}  // namespace kd
