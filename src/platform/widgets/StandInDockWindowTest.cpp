#include "platform/widgets/StandInDockWindow.h"

#include "platform/DockSceneFixture.h"
#include "platform/StandInDesktop.h"
#include "platform/desktop/StandInDockTile.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>

namespace kd::platform {
namespace {

TEST(StandInDockWindow, DrawsTheDocksTilesAtTheirFramesWhileADockRuns) {
  ManualClock clock;
  StandInDesktop desktop(clock, [] { return std::nullopt; });
  StandInDockWindow window(desktop);
  EXPECT_FALSE(window.isVisible());

  DesktopState scene = parseDesktopState(testing::kDockScene);
  desktop.setState(scene);
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(0, 1000, 400, 80));

  const QImage image = window.grab().toImage();
  const QColor list = image.pixelColor(5, 40);
  const QColor safari = image.pixelColor(20, 60);  // inside the tile, clear of its title
  const QColor badge = image.pixelColor(10 + 64 - 8, 8 + 8);
  const QColor gap = image.pixelColor(300, 40);
  // An application icon's margin: a custom icon of the usual shape laid over the tile
  // leaves no ring of the tile's colour around it.
  const QColor margin = image.pixelColor(10 + 3, 8 + 32);
  EXPECT_EQ(gap, list);
  EXPECT_NE(safari, list);
  EXPECT_EQ(margin, list);
  EXPECT_EQ(badge, QColor(230, 50, 40));

  // The badge goes: the Dock is drawn anew, not from the picture kept of it.
  scene.applications.at(0).element->children.at(0).children.at(0).set("AXStatusLabel", std::string());
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.grab().toImage().pixelColor(10 + 64 - 8, 8 + 8), list);

  // A real dock followed is on screen already: the stand-in's gives way meanwhile.
  desktop.dockLayout().publish(DockLayout{.pid = 700});
  EXPECT_FALSE(window.isVisible());
  desktop.dockLayout().publish(std::nullopt);
  EXPECT_TRUE(window.isVisible());

  // The Dock quits: the window goes.
  scene.applications.at(0).application.terminated = true;
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

// The program's own tile is drawn at the size the Dock shows it, so its frames are cut at
// that size rather than at the Dock's usual 128 points.
TEST(StandInDockWindow, TellsTheOwnTileTheSizeItIsShownAt) {
  ManualClock clock;
  StandInDesktop desktop(clock, [] { return std::nullopt; });
  StandInDockWindow window(desktop);
  StandInDockTile tile;
  window.showOwnTile(tile);
  EXPECT_EQ(tile.size(), QSize(128, 128)) << "no Dock yet";

  DesktopState scene = parseDesktopState(testing::kDockScene);
  scene.applications.at(0).element->children.at(0).children.at(1).set("AXTitle", std::string(kOwnTileTitle));
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_EQ(tile.size(), QSize(64, 64));

  scene.applications.at(0).application.terminated = true;
  desktop.setState(scene);
  QCoreApplication::processEvents();
  EXPECT_EQ(tile.size(), QSize(128, 128)) << "the Dock quit";
}

TEST(StandInDockWindow, ShapesSkipElementsWithoutAFrame) {
  DesktopState scene = parseDesktopState(testing::kDockScene);
  AXNode& list = scene.applications.at(0).element->children.at(0);
  list.children.at(1).set("AXFrame", std::string("wrong type"));
  const std::vector<DockShape> shapes = dockShapes(scene);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0], (DockShape{QRectF(0, 1000, 400, 80), true, {}, {}}));
  EXPECT_EQ(shapes[1], (DockShape{QRectF(10, 1008, 64, 64), false, "Safari", "3"}));
}

}  // namespace
}  // namespace kd::platform
