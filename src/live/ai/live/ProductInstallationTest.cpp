// Where the AI products are found on disk and the names they are shown under.
#include "live/ai/live/ProductInstallation.h"

#include "live/ai/testing/AppBundleFiles.h"
#include "platform/desktop/LinuxInstalledApps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kd {
namespace {

using testing::writeBundle;

// The folder's applications, except that the system's look-up of `identifier` answers
// `answer` when one is given: the answers the search must refuse cannot be placed where
// the Linux look-up would find them.
class AnsweringApps final : public platform::InstalledApps {
 public:
  // Only a reference to `apps` is kept, so the wrapped object must outlive this one.
  AnsweringApps(const platform::InstalledApps& apps, std::string identifier, std::optional<std::string> answer)
      : apps_(apps), identifier_(std::move(identifier)), answer_(std::move(answer)) {}

  std::optional<platform::InstalledApp> application(const std::string& path) const override {
    return apps_.application(path);
  }
  std::string refusal(const std::string& path) const override { return apps_.refusal(path); }
  std::optional<std::string> applicationPath(std::string_view identifier) const override {
    // The fixed answer is given for one identifier only; another identifier, or no answer at all,
    // goes to the wrapped look-up.
    if (answer_ && identifier == identifier_) return answer_;
    return apps_.applicationPath(identifier);
  }
  std::vector<platform::InstalledApp> applications() const override { return apps_.applications(); }
  // This and the other plain forwards let the bundles be read from disk as usual, so only the
  // look-up's answer is invented.
  QImage icon(const std::string& path, int side) const override { return apps_.icon(path, side); }
  std::optional<std::string> resourcePath(const std::string& bundlePath, std::string_view name,
                                          std::string_view extension) const override {
    return apps_.resourcePath(bundlePath, name, extension);
  }

 private:
  const platform::InstalledApps& apps_;
  std::string identifier_;
  std::optional<std::string> answer_;
};

// `relative` is the bundle's path below the test folder, and `entries` is extra plist text put
// into its Info.plist.
struct Bundle {
  std::string relative;
  std::string identifier;
  std::string entries;
};

// Covers both stages of the search: the fixed names in the two Applications folders, then the
// system's look-up with the answers that must be refused.
TEST(InstalledPath, TheFirstBundleWithTheProductsIdentifierInSearchOrder) {
  const std::string codex(nativeIdentifier(Product::chat));
  const std::string claude(nativeIdentifier(Product::claude));
  const std::string cursor(nativeIdentifier(Product::cursor));
  struct Case {
    const char* name;
    Product product;
    std::vector<Bundle> bundles;
    // What the system's look-up answers, relative to the folder; unset: the real look-up.
    std::optional<std::string> answer;
    // Relative to the folder; unset: not installed.
    std::optional<std::string> expected;
  };
  // Where two bundles qualify, the less preferred one is listed first, so creation order cannot
  // explain the result. "Claude Beta.app" is no name the search tries: Claude.app is read, fails
  // on its identifier, and the look-up supplies the path. The refused answers inside Host.app and
  // "Usage Profiles" do carry the right identifier, so only their location can rule them out.
  // "opt/Claude.app" fails the other way: its location is acceptable, but the bundle has a foreign
  // identifier or does not exist.
  const Case cases[] = {
      {"Codex before ChatGPT",
       Product::chat,
       {{"Applications/ChatGPT.app", codex, ""}, {"Applications/Codex.app", codex, ""}},
       std::nullopt,
       "Applications/Codex.app"},
      {"a Codex.app of another application gives way to ChatGPT.app",
       Product::chat,
       {{"Applications/Codex.app", "com.example.codex", ""}, {"Applications/ChatGPT.app", codex, ""}},
       std::nullopt,
       "Applications/ChatGPT.app"},
      {"/Applications before the home folder's, for every name",
       Product::chat,
       {{"home/Applications/Codex.app", codex, ""}, {"Applications/ChatGPT.app", codex, ""}},
       std::nullopt,
       "Applications/ChatGPT.app"},
      {"/Applications before the home folder's",
       Product::claude,
       {{"home/Applications/Claude.app", claude, ""}, {"Applications/Claude.app", claude, ""}},
       std::nullopt,
       "Applications/Claude.app"},
      {"the home folder's Applications",
       Product::cursor,
       {{"home/Applications/Cursor.app", cursor, ""}},
       std::nullopt,
       "home/Applications/Cursor.app"},
      {"the identifier compared in its own letter case",
       Product::claude,
       {{"Applications/Claude.app", "com.anthropic.ClaudeForDesktop", ""}},
       std::nullopt,
       std::nullopt},
      {"another name found by the system's look-up",
       Product::claude,
       {{"Applications/Claude.app", "com.example.other", ""}, {"Applications/Claude Beta.app", claude, ""}},
       std::nullopt,
       "Applications/Claude Beta.app"},
      {"the look-up's answer elsewhere",
       Product::cursor,
       {{"opt/Cursor.app", cursor, ""}},
       "opt/Cursor.app",
       "opt/Cursor.app"},
      {"the look-up's answer inside another bundle",
       Product::cursor,
       {{"opt/Host.app/Contents/Cursor.app", cursor, ""}},
       "opt/Host.app/Contents/Cursor.app",
       std::nullopt},
      {"the look-up's answer among the separate Claude copies",
       Product::claude,
       {{"home/Library/Application Support/Usage Profiles/Claude.app", claude, ""}},
       "home/Library/Application Support/Usage Profiles/Claude.app",
       std::nullopt},
      {"the look-up's answer with another identifier",
       Product::claude,
       {{"opt/Claude.app", "com.example.other", ""}},
       "opt/Claude.app",
       std::nullopt},
      {"the look-up's answer gone", Product::claude, {}, "opt/Claude.app", std::nullopt},
  };
  // A folder per case keeps bundles apart; one left from an earlier case could satisfy a search
  // that should find nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestFolder folder;
    // Here "Applications" in the folder plays /Applications, and "home/Applications" plays the one
    // in the home folder.
    const auto places = platform::SystemPlaces::inside(folder.path());
    const platform::LinuxInstalledApps onDisk(places);
    for (const Bundle& bundle : c.bundles) writeBundle(folder, bundle.relative, bundle.identifier, bundle.entries);
    // The case's relative answer becomes an absolute path in the folder. Without an answer the
    // wrapper is given none, and the real look-up decides.
    const AnsweringApps apps(onDisk, std::string(nativeIdentifier(c.product)),
                             c.answer ? std::optional(folder.file(*c.answer)) : std::nullopt);
    // Made absolute in the same way, because installedPath returns full paths.
    const std::optional<std::string> expected = c.expected ? std::optional(folder.file(*c.expected)) : std::nullopt;
    EXPECT_EQ(installedPath(c.product, apps, places), expected);
  }
}

// Only chat depends on the disk; the cases for the other products show that their bundles have no
// say in the name.
TEST(DisplayName, ChatIsNamedByItsInstalledBundleTheOthersByTheirProduct) {
  const std::string codex(nativeIdentifier(Product::chat));
  // The two keys hold different names, so the result shows which one was read: "Codex Beta" is the
  // display name and "Codex Nightly" the bundle name.
  const std::string named =
      "<key>CFBundleDisplayName</key><string>Codex Beta</string>"
      "<key>CFBundleName</key><string>Codex Nightly</string>";
  struct Case {
    const char* name;
    Product product;
    std::vector<Bundle> bundles;
    std::string expected;
  };
  // An integer display name is skipped and the bundle name used. With an array as bundle name and
  // no display name, the result is "Codex" although the file is ChatGPT.app: the file name is not
  // consulted. A Codex.app with a foreign identifier does not count as installed, so its "Codex
  // Beta" is ignored and the answer is "ChatGPT". Claude's own display name, "Claude Beta", is not
  // read, because other products return their raw value before any search.
  const Case cases[] = {
      {"the display name first", Product::chat, {{"Applications/Codex.app", codex, named}}, "Codex Beta"},
      {"the bundle name after a display name that is no text",
       Product::chat,
       {{"Applications/Codex.app", codex,
         "<key>CFBundleDisplayName</key><integer>7</integer><key>CFBundleName</key><string>Codex Nightly</string>"}},
       "Codex Nightly"},
      {"Codex without a name that is text",
       Product::chat,
       {{"Applications/ChatGPT.app", codex, "<key>CFBundleName</key><array/>"}},
       "Codex"},
      {"ChatGPT under its own name",
       Product::chat,
       {{"Applications/ChatGPT.app", codex, "<key>CFBundleDisplayName</key><string>ChatGPT</string>"}},
       "ChatGPT"},
      {"ChatGPT while not installed", Product::chat, {}, "ChatGPT"},
      {"ChatGPT while only another application has the name",
       Product::chat,
       {{"Applications/Codex.app", "com.example.codex", named}},
       "ChatGPT"},
      {"Claude whatever its bundle says",
       Product::claude,
       {{"Applications/Claude.app", std::string(nativeIdentifier(Product::claude)),
         "<key>CFBundleDisplayName</key><string>Claude Beta</string>"}},
       "Claude"},
      {"Cursor while not installed", Product::cursor, {}, "Cursor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestFolder folder;
    const auto places = platform::SystemPlaces::inside(folder.path());
    // The plain Linux look-up is enough here, as no case needs an invented answer.
    const platform::LinuxInstalledApps apps(places);
    // A case without bundles leaves the folder empty, which is how "not installed" is set up.
    for (const Bundle& bundle : c.bundles) writeBundle(folder, bundle.relative, bundle.identifier, bundle.entries);
    EXPECT_EQ(displayName(c.product, apps, places), c.expected);
  }
}

}  // namespace
}  // namespace kd
