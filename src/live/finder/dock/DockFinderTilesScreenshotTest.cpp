// The Finder live face end to end on a virtual X display with a compositing manager: the
// face drawn by the real renderer in the real overlay windows over the stand-in Dock's
// Finder tile, following the stand-in pointer and concentrating when the Finder's
// progress window shows a copy. The pictures are kept as test artifacts.
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/PanelShots.h"
#include "dock/testing/ScreenPresenters.h"
#include "live/finder/dock/DockFinderTiles.h"
#include "live/finder/render/FinderFaceArtwork.h"
#include "live/finder/testing/FinderScene.h"
#include "live/finder/tiles/FinderFaceView.h"
#include "platform/widgets/StandInDockWindow.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

TEST(DockFinderTiles, ScreenshotOfTheFaceFollowingThePointerAndConcentratingOverTheStandInDock) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  ASSERT_TRUE(compositor.started());

  dock::testing::OverlayScene scene;
  const std::string finderPath = testing::installFinder(scene.folder);
  const auto desktop = [&](QPointF pointer, std::vector<AXNode> windows) {
    scene.change([&](DesktopState& s) {
      s.pointer = pointer;
      AXNode& list = s.applications.at(0).element->children.at(0);
      list.set("AXFrame", QRectF(0, 700, 400, 80));
      list.children.resize(2);
      list.children.at(0).set("AXFrame", QRectF(10, 708, 64, 64));
      list.children.at(1).set("AXFrame", QRectF(80, 708, 64, 64));
      list.children.push_back(testing::finderTile(finderPath, QRectF(150, 708, 64, 64)));
      std::erase_if(s.applications,
                    [](const DesktopApplication& a) { return a.application.pid == testing::kFinderPid; });
      s.applications.push_back(testing::runningFinder(finderPath, std::move(windows)));
    });
  };
  // Left of the tile, then right of it, level with its middle.
  const QPointF left(20, 600), right(380, 600);
  desktop(left, {});
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();

  const FinderFaceArtwork artwork;
  Renderers renderers;
  renderers.live.finderStill = [&artwork](const FinderFace& face, const FinderPose& pose, int side,
                                          const QImage& background) {
    return artwork.still(face, side, pose, background);
  };
  dock::testing::ScreenPresenters presenters(scene, renderers);
  dock::DockOverlayClock& clock = presenters.clock;
  DockFinderTiles tiles(presenters.services, 0.05);
  LocalApp app{.id = QUuid::createUuid(),
               .url = QUrl::fromLocalFile(QString::fromStdString(finderPath + "/")),
               .bundleID = "com.apple.finder"};
  app.finderFace = FinderFace();
  app.finderFace->blinks = false;
  app.finderFace->idles = false;
  tiles.configure(app);

  const dock::DockArtworkPanel& panel = *tiles.panels().at(0);
  const dock::testing::PanelShots shots{scene, clock, panel};
  // Passes of the overlay clock a frame apart.
  const auto settle = [&] { shots.settle(1.0 / 24); };
  settle();
  ASSERT_TRUE(panel.isVisible());

  // The X server paints the overlay in its own time, later on a busy machine: grab until the
  // face shows (the blue left half), within a bound.
  QImage lookingLeft = shots.grab("finder-face-left.png");
  const auto blueAt = [](const QImage& image) { return image.pixelColor(image.width() / 5, image.height() / 2); };
  for (QDeadlineTimer deadline(5000); blueAt(lookingLeft).red() >= 60 && !deadline.hasExpired();) {
    QTest::qWait(50);
    lookingLeft = shots.grab("finder-face-left.png");
  }
  const int w = lookingLeft.width(), h = lookingLeft.height();
  // The blue left half and the pale right half, where the stand-in tile would be grey.
  const QColor blue = blueAt(lookingLeft), pale = lookingLeft.pixelColor(w * 7 / 10, h * 45 / 100);
  EXPECT_GT(blue.blue(), 200);
  EXPECT_LT(blue.red(), 60);
  EXPECT_GT(pale.red(), 200);
  EXPECT_GT(pale.blue(), 200);
  EXPECT_LT(tiles.faceView(0)->pose().x, 0);

  desktop(right, {});
  settle();
  const QImage lookingRight = shots.grab("finder-face-right.png");
  EXPECT_GT(tiles.faceView(0)->pose().x, 0);
  EXPECT_NE(lookingRight, lookingLeft) << "the eyes moved";

  desktop(right, {testing::progressWindow(testing::kFinderCopyText)});
  // Within one poll; the bound is generous for a loaded machine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiles.activity().copying(); }, 5000));
  settle();
  const QImage concentrating = shots.grab("finder-face-concentrating.png");
  EXPECT_TRUE(tiles.faceView(0)->pose().concentrating);
  EXPECT_NE(concentrating, lookingRight);

  tiles.configure(std::nullopt);
}

}  // namespace
}  // namespace kd
