// The running program's presenters end to end on a virtual X display with a compositing
// manager: an app given a custom icon in the store shows it over its stand-in Dock tile,
// and loses it when removed.
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/presenters/DockPresenters.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/ScreenShot.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "live/ai/dock/SensorClients.h"
#include "live/ai/live/AssistantApp.h"
#include "model/ModelHarness.h"
#include "platform/DockSceneFixture.h"
#include "platform/widgets/StandInDockWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace kd {
namespace {

// Compared for exact equality with screen pixels, so the icon is filled with this one opaque
// colour.
const QColor kArtwork(30, 160, 90);

// Members are built in declaration order, and the later ones refer to the earlier: rendering feeds
// nativeTiles, both go into services with overlayClock, and dockPresenters comes last over
// services and assistantParts. Moving a declaration can leave a constructor using an object that
// does not exist yet.
class DockPresentersScreen : public ModelHarness {
 protected:
  DockPresentersScreen()
      : rendering(false, defaults),
        nativeTiles{.rendering = rendering, .now = [this] { return standIn.clock.mediaTime(); }},
        alignment(defaults),
        overlayClock(dock::OverlayServices{standIn.system.desktop, standIn.clock, screens, alignment,
                                           dock::OverlayWindow::maker(standIn.compositing)},
                     std::make_unique<dock::testing::ManualLink>()),
        services{standIn.system, nativeTiles, rendering, defaults, noRenderers(), overlayClock},
        assistantParts{.dashboards = dashboards, .originals = originals, .sensor = sensor},
        dockPresenters(services, assistantParts) {}

  // The store works through dockPresenters, so it has to be destroyed before the fixture; a local
  // in the test body is.
  std::unique_ptr<Model> makeStore() {
    return std::make_unique<Model>(modelServices(*this, dockPresenters, defaults, folder.file("Metrigon")));
  }

  DockRendering rendering;
  NativeTileContext nativeTiles;
  dock::QtScreens screens;
  dock::DockBadgeAlignment alignment;
  // Runs on a ManualLink, which stores its tick callback without calling it, so the test makes its
  // clock pass by calling update() itself.
  dock::DockOverlayClock overlayClock;
  PresenterServices services;
  // No AI tile is made here.
  ProductOriginals originals{[](Product) { return QImage(); }};
  SensorClients sensor{[] {}, [] {}};
  AssistantTileParts assistantParts;
  DockPresenters dockPresenters;
};

TEST_F(DockPresentersScreen, ScreenshotOfACustomIconGivenInTheStore) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  // Declared before the dock window and the store, so it is destroyed after them and compositing
  // lasts as long as they do.
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  // Safari, installed in the test's system root, has the first tile of a bottom Dock.
  const std::string safari = bundle("Applications/Safari.app", "com.apple.Safari");
  platform::DesktopState state = platform::parseDesktopState(platform::testing::kDockScene);
  // The first tile is pointed at the bundle just written, the same path the store is given below,
  // so that the tile and the app can be matched.
  dock::testing::layDockTiles(state).children.at(0).set("AXURL", url(safari));
  standIn.desktop.setState(state);
  platform::StandInDockWindow dockWindow(standIn.desktop);
  dockWindow.refresh();

  const auto model = makeStore();
  model->addLocalApp(url(safari), false);
  ASSERT_EQ(model->localApps().size(), 1u);
  EXPECT_FALSE(overlayClock.hasTrackingPanels()) << "no edits, no tile";

  QImage icon(128, 128, QImage::Format_ARGB32);
  icon.fill(kArtwork);
  // This is a copy: the icon reaches the store only through setStyle, and the other settings go
  // back unchanged.
  Style style = model->style();
  style.customIcon = pngData(icon);
  model->setStyle(style);
  ASSERT_TRUE(waitFor([&] { return overlayClock.hasTrackingPanels(); }));
  overlayClock.update(standIn.clock.mediaTime());  // one clock pass
  QTest::qWait(500);

  const QImage shot = dock::testing::grabScreen("store-custom-tile.png");
  const QPoint tileCentre(42, 740);
  EXPECT_EQ(shot.pixelColor(tileCentre), kArtwork);
  // Samples (18, 720), away from the centre, so a mark in the middle alone would not pass. The
  // next check samples (112, 740), beyond the icon.
  EXPECT_EQ(shot.pixelColor(tileCentre + QPoint(-24, -20)), kArtwork);
  EXPECT_NE(shot.pixelColor(tileCentre + QPoint(70, 0)), kArtwork) << "Mail's tile";

  model->removeLocal(model->localApps().at(0));
  // Checked without waiting: the panel has to be gone by the time removeLocal returns.
  EXPECT_FALSE(overlayClock.hasTrackingPanels());
  overlayClock.stopDisplayClocks();
  EXPECT_FALSE(overlayClock.fallbackRunning());
  QTest::qWait(300);
  // Grabs the screen directly instead of through grabScreen, leaving the kept screenshot as the
  // one with the icon.
  EXPECT_NE(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(tileCentre), kArtwork);
}

}  // namespace
}  // namespace kd
