#include "live/browsers/dock/DockSafariTiles.h"

#include "artwork/compositor/Renderers.h"
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/native/NativeTileRoute.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/RecordingNativeTiles.h"
#include "live/browsers/testing/SafariFixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

// Upper bound in milliseconds for one wait; qWaitFor returns as soon as its condition holds, so a
// passing test rarely spends it.
constexpr int kWait = 5000;

SafariCompass juice(SafariCompass::Download download = SafariCompass::Download::rim) {
  SafariCompass face = SafariCompass::preset(SafariCompass::Preset::juice);
  face.download = download;
  return face;
}

// Safari's tile in the stand-in Dock of OverlayScene, its bundle under the system root, on
// the scene's manual clock, with a scripted native-tile writer that records its calls.
class Harness {
 public:
  // The tiles are built here but stay off until a test calls configure(), so a test can still
  // choose Safari's state first. The starting state is Safari not running.
  explicit Harness(bool nativeTiles)
      : rendering(nativeTiles, scene.defaults),
        native(rendering, [this] { return scene.now(); }),
        services{scene.system.system, native.context, rendering, scene.defaults, renderers, scene.clock},
        tiles(services, downloads.path()) {
    scene.folder.write("Applications/Safari.app/Contents/Info.plist", "<plist/>");
    safari(std::nullopt);
  }

  std::string safariPath() const { return scene.folder.file("Applications/Safari.app"); }

  // Safari's Dock tile at our bundle; Safari running with `window` focused, or not at all.
  void safari(std::optional<std::optional<AXNode>> running) {
    // The outer optional says whether Safari runs, the inner one which window it has: std::nullopt
    // leaves the outer empty, while AXNode{} means running with a bare window.
    scene.change([&](DesktopState& s) {
      scene.safariTile(s).set("AXURL", QUrl::fromLocalFile(QString::fromStdString(safariPath() + "/")));
      // Removing the old entry first keeps at most one Safari in the list, however often a test
      // calls this.
      std::erase_if(s.applications,
                    [](const DesktopApplication& a) { return a.application.bundleIdentifier == "com.apple.Safari"; });
      if (running) s.applications.push_back(testing::safariApp(safariPath(), *running));
      s.trusted = true;
    });
  }

  std::size_t count(const std::string& call) const { return native.count(call); }
  bool tracking() const {
    // The size check matters because all_of is true for an empty list, so a compass that is off
    // would otherwise count as tracking.
    const auto panels = tiles.panels();
    return panels.size() == 2 && std::ranges::all_of(panels, [](const dock::DockArtworkPanel* p) {
             return p->tracking() && p->refreshRate() == DockSafariTiles::kPanelRate;
           });
  }
  // Turns the frame interval back into frames a second. It dereferences the route's tile, so
  // callers first make sure there is one.
  double nativeRate() const { return 1 / tiles.route().tile()->frameInterval(); }

  // Members are built in this order and destroyed in reverse: the tiles come last because they are
  // built from services, which is itself built from the members above it.
  dock::testing::OverlayScene scene;
  testing::TestFolder downloads;
  DockRendering rendering;
  dock::testing::RecordingNativeTiles native;
  Renderers renderers;
  PresenterServices services;
  DockSafariTiles tiles;
};

TEST(DockSafariTiles, ConfigureBuildsOnceAndOffRestoresSafarisTile) {
  Harness h(true);
  h.safari(AXNode{});
  h.tiles.configure(juice());
  const auto panels = h.tiles.panels();
  ASSERT_EQ(panels.size(), 2U);
  EXPECT_EQ(panels[0]->surface(), dock::PanelSurface::dock);
  EXPECT_EQ(panels[1]->surface(), dock::PanelSurface::switcher);
  ASSERT_NE(h.tiles.route().tile(), nullptr);
  EXPECT_EQ(h.count("open " + std::to_string(testing::kSafariPid)), 1U);
  EXPECT_TRUE(h.tiles.resyncing());
  // The revision is kept to tell a configure() that did nothing from one that reached the
  // activity.
  const std::uint64_t revision = h.tiles.activity()->revision();

  // An equal compass changes nothing, not even the activity.
  h.tiles.configure(juice());
  EXPECT_EQ(h.tiles.panels(), panels);
  EXPECT_EQ(h.tiles.activity()->revision(), revision);

  // Another compass keeps the panels and the timer.
  h.tiles.configure(juice(SafariCompass::Download::liquid));
  EXPECT_EQ(h.tiles.panels(), panels);
  EXPECT_TRUE(h.tiles.resyncing());
  EXPECT_EQ(h.tiles.activity()->revision(), revision + 1);

  h.tiles.configure(std::nullopt);
  EXPECT_TRUE(h.tiles.panels().empty());
  EXPECT_FALSE(h.tiles.resyncing());
  EXPECT_EQ(h.tiles.route().tile(), nullptr);
  EXPECT_EQ(h.count("close"), 1U) << "Safari gets its own tile back";
  EXPECT_FALSE(h.tiles.activity()->polling());
}

TEST(DockSafariTiles, NativeRates) {
  struct Case {
    const char* name;
    SafariRateInputs inputs;
    double rate;
  };
  // The rows fix the precedence: a finish gives 24 even under Reduce Motion, and Reduce Motion
  // then holds Water and a spinning needle at 3. Without either, Water, spin with a moving needle,
  // or liquid with a download gives 24; half of such a pair gives 3.
  const std::vector<Case> cases = {
      {"Reduce Motion with a finish app", {.reduceMotion = true, .finish = true}, 24},
      {"Reduce Motion while the needle moves",
       {.reduceMotion = true, .floatsOnWater = true, .spin = true, .needleMoves = true},
       3},
      {"Water", {.floatsOnWater = true}, 24},
      {"spinning or settling", {.spin = true, .needleMoves = true}, 24},
      {"a moving needle with the spin off", {.needleMoves = true}, 3},
      {"liquid with a download", {.liquid = true, .downloading = true}, 24},
      {"liquid without a download", {.liquid = true}, 3},
      {"rim or fill during a download", {.downloading = true}, 3},
      {"a finish app at rest", {.finish = true}, 24},
      {"at rest", {}, 3},
  };
  for (const Case& each : cases) EXPECT_EQ(safariNativeRate(each.inputs), each.rate) << each.name;
}

TEST(DockSafariTiles, TheNativeRateFollowsALoadAndItsSettling) {
  Harness h(true);
  h.safari(testing::axElement("AXWindow", {testing::webArea(true)}));
  h.tiles.configure(juice());
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.tiles.activity()->page() == SafariPageState::loading; }, kWait));
  // The activity can report the load before the timer has chosen a new rate, hence a second wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.tiles.route().tile() && h.nativeRate() == 24; }, kWait));

  h.safari(testing::axElement("AXWindow", {testing::webArea(false)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.tiles.activity()->page() == SafariPageState::idle; }, kWait));
  // Together with the later 0.2 s this brackets the settling time: 1.7 s after the load ends the
  // needle still counts as moving, at 1.9 s it no longer does.
  h.scene.system.clock.advance(1.7);
  // Real time longer than the 0.4 s timer, so the rate is chosen again at the advanced clock.
  // Without it the next check could pass on the rate chosen before the advance.
  QTest::qWait(450);
  EXPECT_EQ(h.nativeRate(), 24) << "still settling";
  h.scene.system.clock.advance(0.2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return h.nativeRate() == 3; }, kWait));
}

TEST(DockSafariTiles, PanelsTrackWhileTheRouteRefusesAndGiveWayWithinTheResync) {
  Harness h(true);
  h.tiles.configure(juice());
  EXPECT_EQ(h.tiles.route().tile(), nullptr) << "Safari is not running";
  EXPECT_TRUE(h.tracking());

  h.safari(AXNode{});
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.tiles.route().tile() != nullptr; }, kWait));
  // Panels and native tile take turns: once the route has a tile, neither panel may still be
  // tracking.
  EXPECT_TRUE(std::ranges::none_of(h.tiles.panels(), [](const auto* p) { return p->tracking(); }));
  EXPECT_TRUE(h.tiles.nativeFrame().has_value());

  h.safari(std::nullopt);
  EXPECT_TRUE(QTest::qWaitFor([&] { return h.tracking(); }, kWait)) << "the panels take over again";
}

TEST(DockSafariTiles, ANeedleAtRestRelightsNothing) {
  // Native tiles are disabled, so the panels draw although Safari is running.
  Harness h(false);
  h.safari(AXNode{});
  h.tiles.configure(juice());
  ASSERT_TRUE(h.tracking());
  h.scene.run(0.5);
  const auto displays = [&] {
    int sum = 0;
    for (const auto* window : h.scene.windows) sum += window->displays;
    return sum;
  };
  const int settled = displays();
  // Guards the final comparison, which would also hold at 0 == 0 if the panels had never drawn.
  ASSERT_GT(settled, 0) << "the panels draw the compass";
  h.scene.run(1);
  EXPECT_EQ(displays(), settled);
}

}  // namespace
}  // namespace kd
