// The tile finder over the stand-in Dock of DockSceneFixture.h: Safari's 64-point tile at
// (10, 1008) and Mail's beside it in one horizontal list.
#include "dock/overlay/DockTileFinder.h"
#include "dock/testing/OverlayScene.h"
#include "switcher/SwitcherSceneFixture.h"

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

using platform::DesktopState;
using testing::OverlayScene;

TEST(DockTileFinder, FindsTheTileByItsBundleInTheDocksListsButNeverInTheSwitcher) {
  const struct {
    const char* name;
    const char* bundle;
    bool inSwitcherOnly;  // Safari's tile moved from the Dock's list into a switcher list
    std::optional<QRectF> frame;
  } cases[] = {
      {"Safari", "/Applications/Safari.app", false, QRectF(10, 1008, 64, 64)},
      {"Mail", "/Applications/Mail.app", false, QRectF(80, 1008, 64, 64)},
      {"not in the Dock", "/Applications/Preview.app", false, std::nullopt},
      {"only in a switcher list", "/Applications/Safari.app", true, std::nullopt},
  };
  for (const auto& c : cases) {
    OverlayScene scene;
    if (c.inSwitcherOnly) {
      scene.change([&](DesktopState& s) {
        platform::AXNode list = switcher::testing::switcherList({});
        list.children.push_back(scene.safariTile(s));
        auto& items = s.applications.at(0).element->children.at(0).children;
        items.erase(items.begin());
        switcher::testing::showSwitcher(s, list);
      });
    }
    const InstalledAppBundle bundle(c.bundle);
    DockTileFinder finder(scene.clock, bundle);
    const auto tile = finder.tile(scene.clock.readDockLists(), scene.now());
    const auto frame = tile ? readFrame(scene.system.desktop.accessibility(), *tile) : std::nullopt;
    EXPECT_EQ(frame, c.frame) << c.name;
  }
}

// The search reads every tile's URL: a missing tile is looked for every 0.3 s, a found
// one not at all until it is forgotten.
TEST(DockTileFinder, SearchesForAMissingTileAtMostEveryThreeTenthsOfASecond) {
  OverlayScene scene;
  const InstalledAppBundle bundle("/Applications/Preview.app");
  DockTileFinder finder(scene.clock, bundle);
  const auto lists = scene.clock.readDockLists();
  auto& desktop = scene.system.desktop;
  const double t = scene.now();
  const struct {
    double at;
    std::size_t urlReads;  // in all, two per search
  } steps[] = {{0, 2}, {0.1, 2}, {0.299, 2}, {0.3, 4}, {0.45, 4}, {0.6, 6}};
  desktop.resetReadCounts();
  for (const auto& step : steps) {
    EXPECT_FALSE(finder.tile(lists, t + step.at)) << step.at;
    EXPECT_EQ(desktop.readCount("AXURL"), step.urlReads) << step.at;
  }

  scene.change([](DesktopState& s) {
    auto& items = s.applications.at(0).element->children.at(0).children;
    items.at(1).set("AXURL", QUrl("file:///Applications/Preview.app/"));
  });
  ASSERT_TRUE(finder.tile(lists, t + 0.9));
  desktop.resetReadCounts();
  EXPECT_TRUE(finder.tile(lists, t + 1.5));
  EXPECT_EQ(desktop.readCount("AXURL"), 0u);
  finder.forget();
  EXPECT_FALSE(finder.searchDue(t + 1.1));  // forgetting keeps the pace
  EXPECT_TRUE(finder.tile(lists, t + 1.5));
}

TEST(DockTileFinder, ReadsItsListsOrientationAfterFindingAndEveryQuarterSecond) {
  OverlayScene scene;
  const InstalledAppBundle bundle("/Applications/Safari.app");
  DockTileFinder finder(scene.clock, bundle);
  // Unknown: a tile at least as tall as wide stands in a horizontal Dock.
  EXPECT_FALSE(finder.readOrientation(scene.now()));
  EXPECT_TRUE(finder.horizontal(QRectF(0, 0, 64, 64)));
  EXPECT_FALSE(finder.horizontal(QRectF(0, 0, 80, 64)));

  const double t = scene.now();
  ASSERT_TRUE(finder.tile(scene.clock.readDockLists(), t));
  const auto orient = [&](const char* value) {
    scene.change([&](DesktopState& s) {
      s.applications.at(0).element->children.at(0).set("AXOrientation", std::string(value));
    });
  };
  const struct {
    const char* step;
    double at;
    const char* orientation;  // set before the read; none: unchanged
    bool changed;
    std::optional<bool> horizontal;
  } steps[] = {
      {"first read after the find", 0, nullptr, true, true},
      {"within a quarter second", 0.1, "AXVerticalOrientation", false, true},
      {"a quarter second later", 0.25, nullptr, true, false},
      {"the same again", 0.5, nullptr, false, false},
      {"an unknown value changes nothing", 0.75, "AXDiagonalOrientation", false, false},
      {"back to horizontal", 1.0, "AXHorizontalOrientation", true, true},
  };
  for (const auto& step : steps) {
    if (step.orientation) orient(step.orientation);
    EXPECT_EQ(finder.readOrientation(t + step.at), step.changed) << step.step;
    EXPECT_EQ(finder.horizontalDock(), step.horizontal) << step.step;
  }
  // Known, the orientation wins over the tile's shape.
  EXPECT_TRUE(finder.horizontal(QRectF(0, 0, 80, 64)));
}

TEST(DockTileFinder, AFrameThatCannotBeReadIsNone) {
  OverlayScene scene;
  scene.change([&](DesktopState& s) { scene.safariTile(s).set("AXFrame", platform::AXValue()); });
  const InstalledAppBundle bundle("/Applications/Safari.app");
  DockTileFinder finder(scene.clock, bundle);
  const auto tile = finder.tile(scene.clock.readDockLists(), scene.now());
  ASSERT_TRUE(tile);
  EXPECT_FALSE(readFrame(scene.system.desktop.accessibility(), *tile));
}

}  // namespace
}  // namespace kd::dock
