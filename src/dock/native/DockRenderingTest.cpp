/*
 * Tests which applications may get native tiles, and that a DockRendering keeps the answers it was
 * built with. Both tests write preferences to a UserDefaults in a test folder, and the order
 * matters: what is set before the constructor counts, what is set after it does not.
 */
#include "dock/native/DockRendering.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kd {
namespace {

TEST(DockRendering, NativeTilesNeedSupportNoCompatibilityModeAndAnUnlistedApp) {
  testing::TestFolder folder;
  namespace fs = std::filesystem;
  fs::create_directories(folder.file("Applications/Notes.app"));
  fs::create_directories(folder.file("Applications/Maps.app"));
  // Gives the same bundle a second path with another file name, so only resolving the link can
  // match the two.
  fs::create_directory_symlink(folder.file("Applications/Notes.app"), folder.file("Notes link.app"));
  const std::string notes = folder.file("Applications/Notes.app");
  const std::string maps = folder.file("Applications/Maps.app");

  struct Case {
    const char* name;
    bool supported;
    // Without a value the preference is never written, so the row runs on its default of false.
    std::optional<bool> compatibilityRendering;
    std::vector<std::string> compatibilityApps;
    std::optional<std::string> app;
    bool allowed;
  };
  const Case cases[] = {
      {"supported, nothing set", true, std::nullopt, {}, notes, true},
      {"unsupported system", false, std::nullopt, {}, notes, false},
      {"compatibility rendering on", true, true, {}, notes, false},
      {"compatibility rendering off", true, false, {}, notes, true},
      {"no bundle", true, std::nullopt, {}, std::nullopt, false},
      {"listed app", true, std::nullopt, {maps, notes}, notes, false},
      {"listed through a link", true, std::nullopt, {folder.file("Notes link.app")}, notes, false},
      {"another app listed", true, std::nullopt, {maps}, notes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a defaults file of its own, so a value set by one row cannot turn up in the
    // next.
    UserDefaults defaults(folder.file(std::string(c.name) + ".json"));
    if (c.compatibilityRendering) defaults.set(DockRendering::compatibilityPreference, *c.compatibilityRendering);
    defaults.set(DockRendering::compatibilityAppsPreference, c.compatibilityApps);
    EXPECT_EQ(DockRendering(c.supported, defaults).allowsNativeTiles(c.app), c.allowed);
  }
}

TEST(DockRendering, ThePreferencesAreReadOnlyAtLaunch) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  defaults.set(DockRendering::compatibilityAppsPreference, {"/Applications/Maps.app"});
  const DockRendering rendering(true, defaults);
  // Either change would alter the answers below if it were read again: the first turns native
  // tiles off, the second lists Notes.
  defaults.set(DockRendering::compatibilityPreference, true);
  defaults.set(DockRendering::compatibilityAppsPreference, {"/Applications/Notes.app"});

  EXPECT_TRUE(rendering.usesNativeTiles());
  EXPECT_EQ(rendering.compatibilityPathsAtLaunch(), std::vector<std::string>{"/Applications/Maps.app"});
  // Only Maps was listed when the object was built, so Notes is still allowed.
  EXPECT_TRUE(rendering.allowsNativeTiles("/Applications/Notes.app"));
}

}  // namespace
}  // namespace kd
