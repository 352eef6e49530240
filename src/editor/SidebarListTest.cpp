/*
 * Exercises search, row layout and row menus, partly against a fake model filled in by the tests.
 * Small builders make apps and profiles with fresh identifiers, and the name lists let results be
 * compared as readable text in order. Search is checked first on bare strings and then through the
 * model, which separates the matching rule from the choice of candidate texts. Layout and menus
 * are called directly with hand-made lists.
 */
#include "editor/SidebarList.h"

#include "editor/FakeEditorModel.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// No name is set here: the expected "Café" for a path ending in Café.app comes from the file name.
LocalApp app(const std::string& path, const std::string& bundleID) {
  LocalApp made;
  made.id = QUuid::createUuid();
  made.url = QUrl::fromLocalFile(QString::fromStdString(path));
  made.bundleID = bundleID;
  return made;
}

LiveProfile profile(Product product, const std::string& name) {
  return LiveProfile{.id = QUuid::createUuid(), .product = product, .name = name};
}

std::vector<std::string> names(const std::vector<LiveProfile>& profiles) {
  std::vector<std::string> out;
  for (const LiveProfile& each : profiles) out.push_back(each.name);
  return out;
}

std::vector<std::string> names(const std::vector<LocalApp>& apps) {
  std::vector<std::string> out;
  for (const LocalApp& each : apps) out.push_back(each.name());
  return out;
}

TEST(SidebarSearchTest, EveryTokenMustBeInSomeCandidate) {
  struct Case {
    const char* search;
    std::vector<std::string> candidates;
    bool matches;
  };
  // Tokens may sit in different candidates and in another order, as in pro claude; claude max
  // fails because one missing token is enough.
  const Case cases[] = {
      {"", {"Pro"}, true},
      {" \t\u00a0 ", {"Pro"}, true},
      {"", {}, true},
      {"pro", {}, false},
      {"claude pro", {"Pro", "Claude", "Claude", "claude"}, true},
      {"pro claude", {"Pro", "Claude"}, true},
      {"claude max", {"Pro", "Claude"}, false},
      {"cafe", {"Café"}, true},
      {"CAFÉ", {"cafe"}, true},
      {"naive", {"Naïve Notes"}, true},
      {"ß", {"Straße"}, true},
      {"xyz", {"Pro", "Claude"}, false},
      // Tokens are split at any Unicode space, here a no-break space.
      {"claude\u00a0pro", {"Pro", "Claude"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesSearch(c.search, c.candidates), c.matches) << '"' << c.search << '"';
}

// GoogleTest builds a new fixture for each test, so profiles, readings and apps set in one do not
// reach the next.
class SidebarListTest : public ::testing::Test {
 protected:
  testing::FakeEditorModel model_;
};

TEST_F(SidebarListTest, ProfilesAreFoundByProductNameAccountAndAStaleReadingsAddress) {
  const LiveProfile pro = profile(Product::claude, "Pro");
  const LiveProfile chat = profile(Product::chat, "Work");
  const LiveProfile cursor = profile(Product::cursor, "Cursor");
  model_.liveProfiles = {pro, chat, cursor};
  // Long out of date: the address still counts.
  model_.readings[chat.id] = Reading{.fetchedAt = QDateTime::fromSecsSinceEpoch(0), .email = "ana@example.org"};
  model_.productNames[Product::chat] = "ChatGPT Desktop";

  // The word codex is in neither the name, the display name nor the address of the Work profile,
  // so another of its texts must supply it. The search claude work finds nothing because one item
  // has to hold both words.
  const struct {
    const char* search;
    std::vector<std::string> found;
  } cases[] = {
      {"", {"Pro", "Work", "Cursor"}},
      {"claude pro", {"Pro"}},
      {"ana@example", {"Work"}},
      {"desktop", {"Work"}},
      {"codex", {"Work"}},
      {"cursor", {"Cursor"}},
      {"claude work", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(visibleProfiles(model_, c.search)), c.found) << c.search;
}

TEST_F(SidebarListTest, AppsAreFoundByNameOrBundleIdentifierButNeverByPath) {
  model_.apps = {app("/opt/Secret Place/Café.app", "org.example.cafe"),
                 app("/Applications/Notes.app", "com.apple.Notes")};
  // Both paths contain words that are searched for, Secret and Applications, and neither may bring
  // up a row. The search apple.no matches across the dot and ignores the capital N in the
  // identifier.
  const struct {
    const char* search;
    std::vector<std::string> found;
  } cases[] = {
      {"cafe", {"Café"}}, {"example", {"Café"}}, {"apple.no", {"Notes"}}, {"secret", {}}, {"Applications", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(visibleLocalApps(model_, c.search)), c.found) << c.search;
  EXPECT_TRUE(showsNoMatches("secret", 0, 0));
  EXPECT_FALSE(showsNoMatches("", 0, 0));
  EXPECT_FALSE(showsNoMatches("   ", 0, 1));
  // A blank search still counts as searching once nothing is listed at all.
  EXPECT_TRUE(showsNoMatches("   ", 0, 0));
}

TEST_F(SidebarListTest, HeadersAndTheSpacerFollowWhatIsVisible) {
  using Kind = SidebarEntry::Kind;
  LocalApp live = app("/Applications/Mail.app", "com.apple.mail");
  // Even with the value false the app is expected among the live rows.
  live.chromeSpin = false;
  const LocalApp custom = app("/Applications/Notes.app", "com.apple.Notes");
  const LiveProfile chat = profile(Product::chat, "ChatGPT");

  EXPECT_EQ(sidebarEntries({}, {custom}), (std::vector<SidebarEntry>{{Kind::customHeader}, {Kind::customApp, 0}}));
  EXPECT_EQ(sidebarEntries({chat}, {live}),
            (std::vector<SidebarEntry>{{Kind::liveHeader}, {Kind::profile, 0}, {Kind::liveApp, 0}}));
  // The live app comes second in the list passed in but is listed first, so its row has index 1
  // and the custom row index 0. Headers and the spacer keep the default index 0, which points to
  // nothing.
  EXPECT_EQ(sidebarEntries({chat}, {custom, live}), (std::vector<SidebarEntry>{{Kind::liveHeader},
                                                                               {Kind::profile, 0},
                                                                               {Kind::liveApp, 1},
                                                                               {Kind::spacer},
                                                                               {Kind::customHeader},
                                                                               {Kind::customApp, 0}}));
  EXPECT_TRUE(sidebarEntries({}, {}).empty());

  EXPECT_FALSE(showsSidebar(model_));
  model_.apps = {custom};
  EXPECT_TRUE(showsSidebar(model_));
}

TEST(LocalRowMenuTest, EachKindOfAppHasItsItems) {
  LocalApp live = app("/Applications/Mail.app", "com.apple.mail");
  live.chromeSpin = true;
  const LocalApp custom = app("/Applications/Notes.app", "com.apple.Notes");
  const LiveSuggestionText suggestion{.title = "Live Icon available", .actionTitle = "Use Live Icon"};
  using A = LocalRowAction;
  EXPECT_EQ(localRowMenu(live, std::nullopt), (std::vector<LocalRowItem>{{A::remove, "Remove from Kaleidrop"}}));
  EXPECT_EQ(
      localRowMenu(custom, std::nullopt),
      (std::vector<LocalRowItem>{{A::connectClaude, "Connect Claude Account…"}, {A::remove, "Remove from Kaleidrop"}}));
  // The item shows the suggestion's action title, not its title, and the connect item gives way to
  // it.
  EXPECT_EQ(localRowMenu(custom, suggestion),
            (std::vector<LocalRowItem>{{A::suggestion, "Use Live Icon"}, {A::remove, "Remove from Kaleidrop"}}));
}

}  // namespace
}  // namespace kd
