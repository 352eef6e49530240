// The switcher-button follower over a stand-in switcher shown in the Dock of
// DockSceneFixture.h, where Safari (pid 200) runs.
#include "dock/overlay/SwitcherButtonFollower.h"
#include "dock/testing/OverlayScene.h"
#include "switcher/SwitcherSceneFixture.h"

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

using platform::AXElement;
using platform::DesktopState;
using switcher::testing::buttonFrame;
using testing::OverlayScene;

// Must equal the scene's own primary screen, because preparedButton() compares the restored place
// with the first screen.
const QRectF kFollowerPrimary(0, 0, 1440, 1100);

// A namesake of the running Safari: same title, another pid and path. It keeps the default
// activation policy, and the tests need that to count as regular.
platform::DesktopApplication safariCopy(std::int32_t pid, const std::string& path) {
  return {platform::RunningApplication{
              .pid = pid, .bundleIdentifier = "com.apple.Safari", .bundlePath = path, .localizedName = "Safari"},
          std::nullopt};
}

// A stage with one Safari bundle and a switcher whose row can be replaced. Followers keep
// references to the scene's clock and to safari, so they must be destroyed before the stage.
struct FollowedSwitcher {
  // Shows a switcher with buttons titled `titles`.
  void show(const std::vector<switcher::testing::SceneButton>& buttons) {
    scene.change(
        [&](DesktopState& s) { switcher::testing::showSwitcher(s, switcher::testing::switcherList(buttons)); });
  }
  AXElement list() const { return scene.clock.readDockLists().back(); }
  std::unique_ptr<SwitcherButtonFollower> follower(PanelSurface surface = PanelSurface::switcher) {
    return std::make_unique<SwitcherButtonFollower>(scene.clock, safari, "/Applications/Safari.app", surface,
                                                    [] { return true; });
  }

  OverlayScene scene;
  InstalledAppBundle safari{"/Applications/Safari.app"};
};

TEST(SwitcherButtonFollower, SameNamedButtonsMatchOnlyWhenTheCountsAgree) {
  FollowedSwitcher stage;
  stage.scene.change([&](DesktopState& s) {
    s.applications.push_back(safariCopy(202, "/Users/me/Safari.app"));
    // Set before the follower exists, so its constructor remembers 200 as active; 202 is never
    // activated.
    s.frontmost = 200;
  });
  auto safari = stage.follower();
  // match() reads nothing from the candidates, so made-up elements do. Two buttons meet two
  // running copies and 200 stands first in the order, hence two[0]; three buttons against two
  // copies give none.
  const std::vector<AXElement> two = {{100, 1}, {100, 2}}, three = {{100, 1}, {100, 2}, {100, 3}};
  EXPECT_EQ(safari->match(two), two[0]);
  EXPECT_FALSE(safari->match(three));
  EXPECT_FALSE(safari->match({}));
  // Only a switcher panel tells same-named copies apart.
  EXPECT_FALSE(stage.follower(PanelSurface::automatic)->match(two));
}

// The one running copy keeps its place between openings: the follower reads that
// button's title first, and searches the row only when another button stands there.
TEST(SwitcherButtonFollower, TheOneRunningCopysButtonIsLookedForWhereItWasFirst) {
  FollowedSwitcher stage;
  auto safari = stage.follower();
  EXPECT_EQ(safari->name(), "Safari");
  stage.show({{"Finder"}, {"Safari"}, {"Mail"}});
  auto& desktop = stage.scene.system.desktop;
  // No index is known yet, so this walks the row: Finder, then Safari at 1.
  const auto found = safari->find(stage.list());
  ASSERT_TRUE(found);
  EXPECT_EQ(readFrame(desktop.accessibility(), *found), buttonFrame(1));
  EXPECT_EQ(safari->index(), 1u);

  desktop.resetReadCounts();
  EXPECT_EQ(safari->find(stage.list()), found);  // cached
  EXPECT_EQ(desktop.readCount("AXTitle"), 0u);

  // Both rows are tried from index 1. In the first, Safari is still there: one read. In the
  // second, index 1 reads Finder, then the walk from 0 meets Safari at once: two reads.
  const struct {
    const char* name;
    std::vector<switcher::testing::SceneButton> buttons;
    std::size_t index;
    std::size_t titleReads;
  } openings[] = {
      {"same place", {{"Notes"}, {"Safari"}, {"Mail"}}, 1, 1},
      {"moved", {{"Safari"}, {"Finder"}, {"Mail"}}, 0, 2},
  };
  for (const auto& opening : openings) {
    safari->forget();
    stage.show(opening.buttons);
    desktop.resetReadCounts();
    const auto button = safari->find(stage.list());
    ASSERT_TRUE(button) << opening.name;
    EXPECT_EQ(readFrame(desktop.accessibility(), *button), buttonFrame(opening.index)) << opening.name;
    EXPECT_EQ(safari->index(), opening.index) << opening.name;
    EXPECT_EQ(desktop.readCount("AXTitle"), opening.titleReads) << opening.name;
  }
}

TEST(SwitcherButtonFollower, APreparedPlaceIsWrittenOnceAndComesBackOnTheSamePrimaryScreenOnly) {
  FollowedSwitcher stage;
  int writes = 0;
  QObject::connect(&stage.scene.defaults, &UserDefaults::changed, [&](const QString& name) {
    if (name.startsWith(QStringLiteral("Kaleidrop.switcherLayout."))) ++writes;
  });
  {
    auto safari = stage.follower();
    stage.show({{"Finder"}, {"Safari", "3"}});
    ASSERT_TRUE(safari->find(stage.list()));
    safari->prepare(buttonFrame(1), kFollowerPrimary);
    EXPECT_TRUE(safari->preparedAt(buttonFrame(1), kFollowerPrimary));
    // Half a point off is already another place.
    EXPECT_FALSE(safari->preparedAt(buttonFrame(1).translated(0.5, 0), kFollowerPrimary));
    safari->rememberLayout("3");
    safari->rememberLayout("3");
    EXPECT_EQ(writes, 1);
    // The place is the same, but the badge went from "3" to none, so the layout differs and is
    // written.
    safari->rememberLayout(std::nullopt);
    EXPECT_EQ(writes, 2);
    // Leaves the badge "3" in the defaults for the second follower to read.
    safari->rememberLayout("3");
  }
  // A new follower over the same defaults plays the next start; it has no index or frame until a
  // restore succeeds.
  auto restarted = stage.follower();
  // Height 900 against the saved 1100: the restore is refused and prepares nothing, so
  // preparedButton() has none to offer.
  EXPECT_FALSE(restarted->restoreLayout(QRectF(0, 0, 1440, 900)));
  EXPECT_FALSE(restarted->preparedButton("3"));
  const auto layout = restarted->restoreLayout(kFollowerPrimary);
  ASSERT_TRUE(layout);
  EXPECT_EQ(*layout, switcher::OpeningLayout({1, buttonFrame(1), kFollowerPrimary, "3"}));
  EXPECT_EQ(restarted->preparedButton("3"), switcher::PreparedButton({1, "Safari", buttonFrame(1), "3"}));
  // With a second copy running, which button is this one is not known beforehand.
  stage.scene.change([](DesktopState& s) { s.applications.push_back(safariCopy(202, "/Users/me/Safari.app")); });
  EXPECT_FALSE(restarted->preparedButton("3"));
}

}  // namespace
}  // namespace kd::dock
