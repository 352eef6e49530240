// The menu and drag watcher over the stand-in Dock of DockSceneFixture.h, alone and as
// the panel over Safari's tile uses it.
#include "dock/overlay/DockMenuDragWatcher.h"
#include "dock/testing/OverlayScene.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

using platform::AXNode;
using platform::DesktopState;
using platform::InputEvent;
using testing::OverlayScene;

// A scene whose clock has found the Dock, through a hidden panel's passes.
struct WatchedDock {
  WatchedDock() {
    preview->track();
    scene.run(0.1);
  }
  // A menu click at the artwork's place, delivered.
  void rightClick() {
    scene.system.desktop.postEvent(InputEvent{InputEvent::Type::rightMouseDown, 0, 0, {42, 1040}});
    QCoreApplication::processEvents();
  }

  OverlayScene scene;
  std::unique_ptr<DockArtworkPanel> preview = std::make_unique<DockArtworkPanel>(
      scene.clock, "/Applications/Preview.app", scene.artwork, PanelSurface::dock, 1, 0, [](bool) {});
  DockMenuDragWatcher watcher{scene.clock};
};

// Reading the Dock's tree costs: without a menu click it is not read at all, after one
// at most every 0.12 s, and only for as long as a menu shows or half a second passes.
TEST(DockMenuDragWatcher, AMenuClickHidesAtOnceAndTheTreeIsReadOnlyWhileItMatters) {
  WatchedDock dock;
  int hides = 0;
  QPointF clickedAt;
  dock.watcher.watchClicks(
      [&](QPointF at) {
        clickedAt = at;
        return true;
      },
      [&] { ++hides; });
  auto& desktop = dock.scene.system.desktop;
  const double t = dock.scene.now();
  desktop.resetReadCounts();
  EXPECT_FALSE(dock.watcher.dockMenuVisible(t));
  EXPECT_EQ(desktop.readCount("AXRole"), 0u);

  dock.rightClick();
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(clickedAt, QPointF(42, 1100 - 1040));  // in screen coordinates
  const double clicked = dock.scene.now();
  EXPECT_TRUE(dock.watcher.dockMenuVisible(clicked));
  const std::size_t firstCheck = desktop.readCount("AXRole");
  EXPECT_GT(firstCheck, 0u);
  EXPECT_TRUE(dock.watcher.dockMenuVisible(clicked + 0.1));
  EXPECT_EQ(desktop.readCount("AXRole"), firstCheck);  // not again within 0.12 s
  EXPECT_TRUE(dock.watcher.dockMenuVisible(clicked + 0.49));
  EXPECT_FALSE(dock.watcher.dockMenuVisible(clicked + 0.5));
  desktop.resetReadCounts();
  EXPECT_FALSE(dock.watcher.dockMenuVisible(clicked + 1));
  EXPECT_EQ(desktop.readCount("AXRole"), 0u);

  dock.watcher.stopWatchingClicks();
  dock.rightClick();
  EXPECT_EQ(hides, 1);
}

// The fast sampling starts when a drag changes the tile's size from one pass to the next,
// never on a drag's first pass.
TEST(DockMenuDragWatcher, ADragStartsTheFastSamplingOnlyWhenTheSizeChangesWithinIt) {
  const struct {
    const char* name;
    QSizeF first, second;
    bool releasedBetween;
    bool sampling;
  } cases[] = {
      {"same size", {64, 64}, {64, 64}, false, false},
      {"resized", {64, 64}, {66, 66}, false, true},
      {"resized across a release", {64, 64}, {66, 66}, true, false},
  };
  for (const auto& c : cases) {
    WatchedDock dock;
    const double t = dock.scene.now();
    dock.watcher.followDrag(QRectF(QPointF(10, 1008), c.first), true, t);
    if (c.releasedBetween) dock.watcher.release();
    dock.watcher.followDrag(QRectF(QPointF(10, 1008), c.second), true, t + 1.0 / 60);
    EXPECT_EQ(dock.scene.clock.dragTracking(), c.sampling) << c.name;
  }
}

TEST(DockMenuDragWatcher, ARightOrControlClickOnTheArtworkHidesItAtOnce) {
  const struct {
    const char* name;
    InputEvent::Type type;
    std::uint64_t flags;
    QPointF at;  // accessibility coordinates
    bool hides;
  } cases[] = {
      {"right click", InputEvent::Type::rightMouseDown, 0, {42, 1040}, true},
      {"control click", InputEvent::Type::leftMouseDown, platform::kControlModifier, {42, 1040}, true},
      {"left click", InputEvent::Type::leftMouseDown, 0, {42, 1040}, false},
      {"right click beside it", InputEvent::Type::rightMouseDown, 0, {112, 1040}, false},
  };
  for (const auto& c : cases) {
    OverlayScene scene;
    auto panel = scene.safariPanel();
    panel->track();
    scene.run(0.2);
    ASSERT_TRUE(panel->isVisible()) << c.name;
    scene.system.desktop.postEvent(InputEvent{c.type, 0, c.flags, c.at});
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->isVisible(), !c.hides) << c.name;
    scene.run(0.45);
    EXPECT_EQ(panel->isVisible(), !c.hides) << c.name << ": hidden for half a second";
    scene.run(0.2);
    EXPECT_TRUE(panel->isVisible()) << c.name;
  }
}

// A Dock menu at `depth` levels below the Dock's application element.
AXNode menuAtDepth(int depth) {
  AXNode node;
  node.set("AXRole", std::string(depth == 1 ? "AXMenu" : "AXGroup"));
  if (depth > 1) node.children.push_back(menuAtDepth(depth - 1));
  return node;
}

TEST(DockMenuDragWatcher, ArtworkStaysHiddenWhileTheDockShowsAMenuWithinFourLevels) {
  for (int depth : {1, 3, 4, 5}) {
    OverlayScene scene;
    auto panel = scene.safariPanel();
    panel->track();
    scene.run(0.2);
    scene.change([&](DesktopState& s) { s.applications.at(0).element->children.push_back(menuAtDepth(depth)); });
    scene.system.desktop.postEvent(InputEvent{InputEvent::Type::rightMouseDown, 0, 0, {42, 1040}});
    QCoreApplication::processEvents();
    scene.run(1);
    EXPECT_EQ(panel->isVisible(), depth > 4) << "menu at depth " << depth;
    scene.change([](DesktopState& s) { s.applications.at(0).element->children.pop_back(); });
    scene.run(0.3);
    EXPECT_TRUE(panel->isVisible()) << "menu at depth " << depth << " closed";
  }
}

TEST(DockMenuDragWatcher, ATileWithChildrenHidesItsArtwork) {
  OverlayScene scene;
  auto panel = scene.safariPanel();
  panel->track();
  scene.run(0.2);
  scene.change([&](DesktopState& s) { scene.safariTile(s).children.push_back(menuAtDepth(1)); });
  scene.run(0.2);
  EXPECT_FALSE(panel->isVisible());
}

TEST(DockMenuDragWatcher, ADragThatResizesTilesStartsTheFastTimer) {
  OverlayScene scene;
  auto panel = scene.safariPanel();
  panel->track();
  scene.run(0.2);
  scene.change([](DesktopState& s) { s.leftButton = true; });
  scene.run(0.1);
  EXPECT_FALSE(scene.clock.dragTracking());
  scene.change([&](DesktopState& s) { scene.safariTile(s).set("AXFrame", QRectF(9, 1007, 66, 66)); });
  scene.run(1.0 / 60);
  EXPECT_TRUE(scene.clock.dragTracking());
  scene.change([](DesktopState& s) { s.leftButton = false; });
  QTRY_VERIFY_WITH_TIMEOUT(!scene.clock.dragTracking(), 2000);
}

}  // namespace
}  // namespace kd::dock
