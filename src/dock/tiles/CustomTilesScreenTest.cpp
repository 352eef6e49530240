// Custom tiles on a real screen and against the stand-in Dock service: the panel's
// window over the stand-in Dock's tile on a virtual X display, and the native tile drawn
// through the real writer, its cleanup tool and the stand-in Dock's socket.
#include "artwork/compositor/PngData.h"
#include "dock/native/DockRendering.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/RuntimeFolder.h"
#include "dock/testing/ScreenPresenters.h"
#include "dock/testing/ScreenShot.h"
#include "dock/testing/StandInDock.h"
#include "dock/tiles/CustomTile.h"
#include "dock/tiles/DockCustomTiles.h"
#include "platform/widgets/StandInDockWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kd {
namespace {

// The stand-in system goes into the environment before any thread of the program runs.
const bool kRuntimeFolder = (testing::processRuntimeFolder(), true);

constexpr std::uint32_t kDrawId = 96539;
constexpr std::uint32_t kRestoreId = 96540;
const QColor kArtwork(30, 160, 90);

// Safari with its own artwork in one plain colour.
LocalApp customSafari() {
  QImage icon(128, 128, QImage::Format_ARGB32);
  icon.fill(kArtwork);
  LocalApp app{.id = QUuid::createUuid(),
               .url = QUrl::fromLocalFile("/Applications/Safari.app"),
               .bundleID = "com.apple.Safari",
               .original = pngData(icon)};
  app.style.customIcon = pngData(icon);
  return app;
}

// On a virtual X display with a compositing manager: a custom icon lies exactly over its
// stand-in Dock tile after one clock pass, and goes with its panel when the app is dropped.
TEST(CustomTilesScreen, ScreenshotOfACustomIconOverItsStandInTile) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  dock::testing::OverlayScene scene;
  scene.change([](platform::DesktopState& s) { dock::testing::layDockTiles(s); });
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();
  const Renderers& renderers = noRenderers();
  dock::testing::ScreenPresenters presenters(scene, renderers);
  dock::DockOverlayClock& clock = presenters.clock;
  DockCustomTiles tiles(presenters.services, noPlayerFeeds());

  const LocalApp app = customSafari();
  tiles.configure({app});
  clock.update(scene.now());
  const dock::DockArtworkPanel& panel = tiles.tile(app.id)->dockPanel();
  ASSERT_TRUE(panel.isVisible());
  QTest::qWait(500);

  const QRect onScreen = dock::testing::onScreen(panel.artworkScreenFrame(), clock.primaryTop());
  const QImage shot = dock::testing::grabScreen("custom-tile.png");

  // The tile's drawn icon, 0.94 of the 64-point tile plus the icon's edge, a few points
  // lower on the stand-in system of version 26, whose Dock draws its icons off centre.
  const QRect tile(10, 708, 64, 64);
  EXPECT_EQ(onScreen.width(), 62);
  EXPECT_EQ(onScreen.center().x(), tile.center().x());
  EXPECT_NEAR(onScreen.center().y(), tile.center().y(), 6);
  EXPECT_EQ(shot.pixelColor(onScreen.center()), kArtwork);
  EXPECT_EQ(shot.pixelColor(onScreen.topLeft() + QPoint(6, 6)), kArtwork);
  EXPECT_NE(shot.pixelColor(onScreen.right() + 4, onScreen.center().y()), kArtwork);
  EXPECT_NE(shot.pixelColor(onScreen.center().x() + 70, onScreen.center().y()), kArtwork) << "Mail's tile";

  tiles.configure({});
  EXPECT_EQ(tiles.tile(app.id), nullptr);
  EXPECT_FALSE(clock.hasTrackingPanels());
  clock.stopDisplayClocks();
  QTest::qWait(300);
  const QImage after = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  EXPECT_NE(after.pixelColor(onScreen.center()), kArtwork) << "the panel is gone";
}

// With native tiles allowed and the stand-in Dock serving, the artwork goes to the Dock
// through the real writer and no panel shows; dropping the app gives the tile back.
TEST(CustomTilesScreen, NativeTilesGoToTheStandInDockAndNoPanelShows) {
  testing::RuntimeFolder& runtime = testing::processRuntimeFolder();
  testing::StandInDock standInDock(runtime.dockSocketPath());
  dock::testing::OverlayScene scene;
  scene.change([](platform::DesktopState& s) { s.applications.at(1).application.pid = ::getpid(); });
  const DockRendering rendering(KDNativeTileSupported(), scene.defaults);
  ASSERT_TRUE(rendering.usesNativeTiles());
  const NativeTileContext context{.rendering = rendering,
                                  .toolPath = KD_OSTRENEL,
                                  .now = [&] { return scene.now(); },
                                  .surfaceVisible = [](double) { return true; },
                                  .open = KDNativeTileOpen,
                                  .draw = KDNativeTileDraw,
                                  .close = KDNativeTileClose};
  const PresenterServices services{scene.system.system, context, rendering, scene.defaults, noRenderers(), scene.clock};
  {
    DockCustomTiles tiles(services, noPlayerFeeds());
    const LocalApp app = customSafari();
    tiles.configure({app});
    ASSERT_TRUE(standInDock.waitFor([](const auto& state) { return state.count(kDrawId) >= 1; }));
    EXPECT_FALSE(tiles.tile(app.id)->dockPanel().tracking());
    scene.run(0.5);
    EXPECT_FALSE(tiles.tile(app.id)->dockPanel().isVisible());
    EXPECT_FALSE(scene.clock.hasTrackingPanels());
    for (const auto* window : scene.windows) EXPECT_FALSE(window->shown);

    tiles.configure({});
    QThreadPool::globalInstance()->waitForDone();
  }
  EXPECT_TRUE(standInDock.waitFor([](const auto& state) { return state.count(kRestoreId) >= 1; }));
}

}  // namespace
}  // namespace kd
