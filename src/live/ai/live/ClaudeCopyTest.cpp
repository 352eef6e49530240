// Which bundles are separate Claude copies, and what a copy's target holds.
#include "live/ai/live/ClaudeCopy.h"

#include "live/ai/testing/AppBundleFiles.h"
#include "platform/desktop/LinuxInstalledApps.h"

#include <gtest/gtest.h>
#include <QFile>

#include <optional>
#include <string>

namespace kd {
namespace {

// Starts from a bundle that qualifies and breaks one condition per case, so a failure points at
// the condition that was not applied.
TEST(InstalledClaudeCopy, OnlyACopyWithThePrefixAnAbsoluteFolderAndAnExecutable) {
  const std::string team = "com.driftcove.claudeinstance.team";
  // `value` is a whole plist element rather than its text, which lets a case supply an integer
  // where a string is required.
  const auto folderEntry = [](const std::string& value) { return "<key>ClaudeProfilePath</key>" + value; };
  struct Case {
    const char* name;
    std::string identifier;
    std::string entries;
    bool executable = true;
    // The data folder's URL; unset: no copy.
    std::optional<QUrl> expected;
  };
  // Both spellings of the folder must give one URL ending in a slash. The bare prefix passes
  // because nothing is required after its last dot, while the prefix in other letter case fails as
  // the comparison is exact. "~/profiles/team" is refused like any relative path: it does not
  // start with "/", and the shorthand is not expanded.
  const Case cases[] = {
      {"a copy", team, folderEntry("<string>/profiles/team</string>"), true, QUrl("file:///profiles/team/")},
      {"a folder already ending in /", team, folderEntry("<string>/profiles/team/</string>"), true,
       QUrl("file:///profiles/team/")},
      {"an identifier that is the prefix itself", "com.driftcove.claudeinstance.",
       folderEntry("<string>/profiles/bare</string>"), true, QUrl("file:///profiles/bare/")},
      {"the prefix in another letter case", "com.driftcove.ClaudeInstance.team",
       folderEntry("<string>/profiles/team</string>"), true, std::nullopt},
      {"Claude itself", "com.anthropic.claudefordesktop", folderEntry("<string>/profiles/team</string>"), true,
       std::nullopt},
      {"no folder", team, "", true, std::nullopt},
      {"a folder in the home folder's shorthand", team, folderEntry("<string>~/profiles/team</string>"), true,
       std::nullopt},
      {"a relative folder", team, folderEntry("<string>profiles/team</string>"), true, std::nullopt},
      {"a folder that is a number", team, folderEntry("<integer>4</integer>"), true, std::nullopt},
      {"no executable", team, folderEntry("<string>/profiles/team</string>"), false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestFolder folder;
    const platform::LinuxInstalledApps apps(platform::SystemPlaces::inside(folder.path()));
    const std::string path = testing::writeBundle(folder, "Applications/Team.app", c.identifier, c.entries);
    // The bundle is written complete and then loses its executable. If the removal failed the case
    // would prove nothing, so the assertion ends the whole test.
    if (!c.executable) {
      ASSERT_TRUE(QFile::remove(QString::fromStdString(path + "/Contents/MacOS/run")));
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // Comparing the whole target also checks that the address and the identifier are passed
    // through unchanged.
    const std::optional<ClaudeProfileTarget> expected =
        c.expected ? std::optional(ClaudeProfileTarget{url, c.identifier, c.expected}) : std::nullopt;
    EXPECT_EQ(installedClaudeCopy(url, apps), expected);
  }
}

// Asks through a symbolic link: the bundle's data is read from behind it, but the target must name
// the link, not the folder it leads to.
TEST(InstalledClaudeCopy, TheTargetKeepsTheURLItWasAskedFor) {
  testing::TestFolder folder;
  const platform::LinuxInstalledApps apps(platform::SystemPlaces::inside(folder.path()));
  const std::string copy = testing::writeBundle(folder, "Applications/Team.app", "com.driftcove.claudeinstance.team",
                                                "<key>ClaudeProfilePath</key><string>/profiles/team</string>");
  const QString link = QString::fromStdString(folder.file("Team link.app"));
  ASSERT_TRUE(QFile::link(QString::fromStdString(copy), link));
  const auto target = installedClaudeCopy(QUrl::fromLocalFile(link), apps);
  // Stops here when there is no target, since the next line dereferences it.
  ASSERT_TRUE(target);
  EXPECT_EQ(target->app, QUrl::fromLocalFile(link));
  // Nothing exists at this path, so there is no application to inspect and no target.
  EXPECT_EQ(
      installedClaudeCopy(QUrl::fromLocalFile(QString::fromStdString(folder.file("Applications/Gone.app"))), apps),
      std::nullopt);
}

}  // namespace
}  // namespace kd
