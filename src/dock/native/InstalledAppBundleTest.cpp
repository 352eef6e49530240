/*
 * Builds a small tree of bundles, links and copies, then checks pairs of paths in it against
 * matches(). The rows cover each way two paths can name one application, and near misses such as
 * an equal name on a different directory.
 */
#include "dock/native/InstalledAppBundle.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kd {
namespace {

TEST(InstalledAppBundle, MatchesTheSameApplicationByPathLinkOrFile) {
  testing::TestFolder folder;
  namespace fs = std::filesystem;
  fs::create_directories(folder.file("Applications/Notes.app/Contents"));
  // Shares only its name with the bundle in Applications, so the name alone must not be enough.
  fs::create_directories(folder.file("Copies/Notes.app"));
  fs::create_directories(folder.file("Links"));
  fs::create_directory_symlink(folder.file("Applications/Notes.app"), folder.file("Links/Notes.app"));
  // Puts the link in a parent folder, so resolving just the last part of the path would not do.
  fs::create_directory_symlink(folder.file("Applications"), folder.file("Links/Apps"));
  // Bundles as plain files, one hard-linked under the same name elsewhere: the same file.
  std::ofstream(folder.file("Applications/Tool.app")) << "tool";
  // Resolving links leaves these two paths different; only the device and inode show that they are
  // one file.
  fs::create_hard_link(folder.file("Applications/Tool.app"), folder.file("Copies/Tool.app"));

  struct Case {
    std::string bundle;
    std::optional<std::string> candidate;
    bool matches;
  };
  // Applications/Contents does not exist, so in the row with Contents/.. that step is removed as
  // text, which leaves Applications/Notes.app.
  const Case cases[] = {
      {"Applications/Notes.app", "Applications/Notes.app", true},
      {"Applications/Notes.app", "Applications/Notes.app/", true},
      {"Applications/Notes.app", "Applications/./Contents/../Notes.app", true},
      {"Applications/Notes.app", "Links/Notes.app", true},
      {"Links/Notes.app", "Applications/Notes.app", true},
      {"Applications/Notes.app", "Links/Apps/Notes.app", true},
      {"Applications/Notes.app", "Copies/Notes.app", false},
      {"Applications/Tool.app", "Copies/Tool.app", true},
      {"Applications/Notes.app", "Applications/Missing.app", false},
      {"Applications/Notes.app", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> candidate = c.candidate ? std::optional(folder.file(*c.candidate)) : std::nullopt;
    EXPECT_EQ(InstalledAppBundle(folder.file(c.bundle)).matches(candidate), c.matches)
        << c.bundle << " against " << c.candidate.value_or("none");
  }
}

}  // namespace
}  // namespace kd
