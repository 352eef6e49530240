// The Safari compass end to end on a virtual X display with a compositing manager: the
// compass drawn by the real renderer in the real overlay windows over the stand-in Dock's
// Safari tile, its needle turning while Safari's focused window loads a page and its rim
// filling as a download grows in the Downloads folder. The pictures are kept as artifacts.
#include "artwork/compositor/Renderers.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/PanelShots.h"
#include "dock/testing/ScreenPresenters.h"
#include "live/browsers/dock/DockSafariTiles.h"
#include "live/browsers/testing/SafariFixture.h"
#include "platform/widgets/StandInDockWindow.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

TEST(DockSafariTiles, ScreenshotOfTheNeedleTurningAndTheRimFillingOverTheStandInDock) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  dock::testing::OverlayScene scene;
  testing::TestFolder downloads;
  scene.folder.write("Applications/Safari.app/Contents/Info.plist", "<plist/>");
  const std::string safariPath = scene.folder.file("Applications/Safari.app");
  const auto desktop = [&](bool loading) {
    scene.change([&](DesktopState& s) {
      s.trusted = true;
      AXNode& list = s.applications.at(0).element->children.at(0);
      list.set("AXFrame", QRectF(0, 700, 400, 80));
      list.children.at(0).set("AXFrame", QRectF(10, 708, 64, 64));
      list.children.at(0).set("AXURL", QUrl::fromLocalFile(QString::fromStdString(safariPath + "/")));
      list.children.at(1).set("AXFrame", QRectF(80, 708, 64, 64));
      std::erase_if(s.applications,
                    [](const DesktopApplication& a) { return a.application.bundleIdentifier == "com.apple.Safari"; });
      s.applications.push_back(
          testing::safariApp(safariPath, testing::axElement("AXWindow", {testing::webArea(loading)})));
    });
  };
  desktop(true);
  testing::writeDownload(downloads, "archive.zip.download", 100, 5);
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();

  const Renderers renderers;
  dock::testing::ScreenPresenters presenters(scene, renderers);
  dock::DockOverlayClock& clock = presenters.clock;
  DockSafariTiles tiles(presenters.services, downloads.path());
  SafariCompass compass = SafariCompass::preset(SafariCompass::Preset::juice);
  compass.download = SafariCompass::Download::rim;
  tiles.configure(compass);
  SafariActivity& activity = *tiles.activity();
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity.page() == SafariPageState::loading; }, 5000));

  const dock::DockArtworkPanel& panel = *tiles.panels().at(0);
  const dock::testing::PanelShots shots{scene, clock, panel};
  // Passes of the overlay clock a frame apart.
  const auto settle = [&] { shots.settle(1.0 / 24); };
  settle();
  ASSERT_TRUE(panel.isVisible());

  const QImage first = shots.grab("safari-compass-loading-1.png");
  scene.system.clock.advance(0.3);
  settle();
  const QImage second = shots.grab("safari-compass-loading-2.png");
  EXPECT_NE(first, second) << "the needle turned";

  // The page loads; once the needle rests, only the download changes the picture.
  desktop(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity.page() == SafariPageState::idle; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity.progress() == 0.05; }, 5000));
  scene.system.clock.advance(3);
  settle();
  const QImage started = shots.grab("safari-compass-download-started.png");
  testing::growDownload(downloads, "archive.zip.download", 75);
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity.progress() == 0.8; }, 5000));
  settle();
  const QImage grown = shots.grab("safari-compass-download-grown.png");
  EXPECT_NE(started, grown) << "the rim filled";

  tiles.configure(std::nullopt);
}

}  // namespace
}  // namespace kd
