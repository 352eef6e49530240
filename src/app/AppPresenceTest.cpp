/*
 * Runs the presence rules as a table: each row seeds a defaults file, builds an AppPresence on it,
 * takes one step and compares the policies asked for, the state in memory and the keys left in the
 * file. A scripted callback stands in for the platform and accepts or refuses as the row says. A
 * second test covers the name switch, which is written even when its value does not change.
 */
#include "app/AppPresence.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <optional>
#include <vector>

namespace kd {
namespace {

using Policies = std::vector<ActivationPolicy>;
constexpr auto regular = ActivationPolicy::regular;
constexpr auto accessory = ActivationPolicy::accessory;

// `none` takes no step, so its row shows what the constructor alone puts right.
enum class PresenceStep { none, launch, hideDock, showDock, showItem, removeItem };

struct PresenceCase {
  const char* name;
  std::optional<bool> storedDock, storedMenu;  // none: key absent
  PresenceStep step;
  // The platform's answer to each policy request in the row.
  bool accepts;
  // The policies asked for, in order; empty means the platform must not be asked at all.
  Policies calls;
  bool dockHidden, menuBarVisible;
  std::optional<bool> dockAfter, menuAfter;  // read back from the file
};

// An empty last pair means the keys must stay unwritten, not merely hold their defaults. Take
// "refused hide keeps the item on": the item is stored as off, so hiding first writes it as true,
// then asks for accessory and is refused. The dock key is never written, which gives {} and true.
// In "remove item while hidden shows the dock", regular is accepted, so the dock choice and then
// the item are both written as false.
const PresenceCase kCases[] = {
    {"first launch", {}, {}, PresenceStep::launch, true, {regular}, false, true, {}, {}},
    {"hidden dock forces the item on", true, false, PresenceStep::none, true, {}, true, true, true, true},
    {"launch hidden", true, true, PresenceStep::launch, true, {accessory}, true, true, true, true},
    {"launch hidden refused clears the choice",
     true,
     true,
     PresenceStep::launch,
     false,
     {accessory},
     false,
     true,
     false,
     true},
    {"launch shown refused changes nothing", {}, {}, PresenceStep::launch, false, {regular}, false, true, {}, {}},
    {"hide with item off turns it on", {}, false, PresenceStep::hideDock, true, {accessory}, true, true, true, true},
    {"refused hide keeps the item on", {}, false, PresenceStep::hideDock, false, {accessory}, false, true, {}, true},
    {"show the dock", true, true, PresenceStep::showDock, true, {regular}, false, true, false, true},
    {"refused show keeps it hidden", true, true, PresenceStep::showDock, false, {regular}, true, true, true, true},
    {"remove item while hidden shows the dock",
     true,
     true,
     PresenceStep::removeItem,
     true,
     {regular},
     false,
     false,
     false,
     false},
    {"refused show keeps the item", true, true, PresenceStep::removeItem, false, {regular}, true, true, true, true},
    {"remove item while shown", {}, {}, PresenceStep::removeItem, true, {}, false, false, {}, false},
    {"insert item never touches the dock", {}, false, PresenceStep::showItem, false, {}, false, true, {}, true},
    {"show dock when shown writes nothing", {}, {}, PresenceStep::showDock, true, {}, false, true, {}, {}},
    {"insert item when inserted writes nothing", {}, {}, PresenceStep::showItem, true, {}, false, true, {}, {}},
};

// Opens the file afresh, so it sees what was written and not what the presence holds in memory.
// This needs each set() to have reached the file by the time it returns. The contains() check
// tells an absent key from one that holds the default.
std::optional<bool> stored(const std::string& path, const DefaultsKey<bool>& key) {
  UserDefaults reread(path);
  if (!reread.contains(key.name)) return std::nullopt;
  return reread.get(key);
}

TEST(AppPresence, FollowsTheRulesOfTheTwoPresences) {
  for (const PresenceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::TestFolder folder;
    const std::string path = folder.file("defaults.json");
    {
      // The seeding object is gone before the file is opened again below. Write::always stores
      // even a value equal to the default, such as true for the item, so the key is really there.
      UserDefaults seed(path);
      if (c.storedDock) seed.set(AppPresence::dockKey, *c.storedDock, UserDefaults::Write::always);
      if (c.storedMenu) seed.set(AppPresence::menuKey, *c.storedMenu, UserDefaults::Write::always);
    }
    UserDefaults defaults(path);
    Policies calls;
    AppPresence presence(defaults, [&](ActivationPolicy p) {
      calls.push_back(p);
      return c.accepts;
    });
    switch (c.step) {
      case PresenceStep::none:
        break;
      case PresenceStep::launch:
        presence.applyLaunchPolicy();
        break;
      case PresenceStep::hideDock:
        presence.setDockHidden(true);
        break;
      case PresenceStep::showDock:
        presence.setDockHidden(false);
        break;
      case PresenceStep::showItem:
        presence.setMenuBarVisible(true);
        break;
      case PresenceStep::removeItem:
        presence.setMenuBarVisible(false);
        break;
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(presence.dockHidden(), c.dockHidden);
    EXPECT_EQ(presence.menuBarVisible(), c.menuBarVisible);
    EXPECT_EQ(stored(path, AppPresence::dockKey), c.dockAfter);
    EXPECT_EQ(stored(path, AppPresence::menuKey), c.menuAfter);
  }
}

TEST(AppPresence, TheNameSwitchIsWrittenOnEveryAssignment) {
  testing::TestFolder folder;
  const std::string path = folder.file("defaults.json");
  UserDefaults defaults(path);
  AppPresence presence(defaults, [](ActivationPolicy) { return true; });
  QSignalSpy changes(&presence, &AppPresence::menuBarNameChanged);
  EXPECT_TRUE(presence.menuBarName());

  // True is already the value, so the key appears in the file but no change is signalled.
  presence.setMenuBarName(true);
  EXPECT_EQ(stored(path, AppPresence::nameKey), true);
  EXPECT_EQ(changes.count(), 0);

  presence.setMenuBarName(false);
  EXPECT_EQ(stored(path, AppPresence::nameKey), false);
  EXPECT_FALSE(presence.menuBarName());
  EXPECT_EQ(changes.count(), 1);
}

}  // namespace
}  // namespace kd
