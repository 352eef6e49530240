#include "live/badges/read/DockBadges.h"

#include "platform/StandInDesktop.h"
#include "testing/TestFolder.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kd {
namespace {

using platform::StandInDesktop;

TEST(BadgeLabel, ReadsPlainNumbersInTheirLocale) {
  const QLocale comma(QLocale::English, QLocale::UnitedStates);
  const QLocale stop(QLocale::German, QLocale::Germany);
  using K = BadgeLabel::Kind;
  struct Case {
    const char* label;
    // Held by reference, so the two locales above must outlive the table.
    const QLocale& locale;
    BadgeLabel expected;
  };
  const Case cases[] = {
      {"3", comma, {K::count, 3}},
      {"1,024", comma, {K::count, 1024}},
      {"1.024", stop, {K::count, 1024}},
      {"1.024", comma, {K::notNumeric, 0}},  // a full stop does not group here
      {"", comma, {K::count, 0}},
      {"99+", comma, {K::notNumeric, 0}},
      {"•", comma, {K::notNumeric, 0}},
      {"!", comma, {K::notNumeric, 0}},
      {"new", comma, {K::notNumeric, 0}},
      {",", comma, {K::removeEntry, 0}},                     // only a separator
      {"\u0663", comma, {K::removeEntry, 0}},                // an Arabic-Indic three
      {"99999999999999999999", comma, {K::removeEntry, 0}},  // more than 64 bits hold
  };
  for (const Case& c : cases) EXPECT_EQ(readBadgeLabel(c.label, c.locale), c.expected) << c.label;
}

// A Dock with a switcher list and a list of tiles; `tiles` are the second list's items.
std::string dockScene(const std::string& tiles) {
  // The switcher list carries a tile labelled 7, so a walk that failed to skip it would show up as
  // an entry for Seven.
  return R"({"trusted": true, "applications": [
    {"pid": 100, "bundleIdentifier": "com.apple.dock", "localizedName": "Dock", "element": {"AXChildren": [
      {"AXRole": "AXList", "AXSubrole": "AXProcessSwitcherList", "AXChildren": [
        {"AXURL": "file:///Applications/Seven.app/", "AXStatusLabel": "7"}]},
      {"AXRole": "AXList", "AXChildren": [)" +
         tiles + R"(]}]}}]})";
}

// The label is pasted in as raw JSON members, not as plain text. It can therefore carry extras
// such as "failure" or "latency", and an empty string leaves the tile with its URL alone.
std::string tile(const std::string& app, const std::string& label) {
  return R"({"AXRole": "AXDockItem", "AXURL": "file:///Applications/)" + app + R"(.app/")" +
         (label.empty() ? "" : ", " + label) + "}";
}

class DockBadgesTest : public ::testing::Test {
 protected:
  std::map<std::string, std::int64_t> read(const std::string& scene, const std::set<std::string>& paths) {
    desktop.setState(platform::parseDesktopState(scene));
    return numericBadges(platform::desktopServices(desktop), paths, QLocale(QLocale::English, QLocale::UnitedStates));
  }

  // Must stay declared before the desktop, which is constructed from it.
  platform::ManualClock clock;
  StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
};

TEST_F(DockBadgesTest, ThreeWayResultPerApplication) {
  const std::string scene =
      dockScene(tile("Three", R"("AXStatusLabel": "3")") + "," + tile("Grouped", R"("AXStatusLabel": "1,024")") + "," +
                tile("Plain", "") + "," + tile("Empty", R"("AXStatusLabel": null)") + "," +
                tile("Blank", R"("AXStatusLabel": "")") + "," + tile("Plus", R"("AXStatusLabel": "99+")") + "," +
                tile("Broken", R"("AXStatusLabel": "4", "failure": -25200)") + "," +
                tile("Lone", R"("AXStatusLabel": ",")") + "," + tile("Unasked", R"("AXStatusLabel": "9")") + "," +
                // A later tile of the same application overrides a number, and one that reads as
                // nothing keeps it.
                tile("Twice", R"("AXStatusLabel": "2")") + "," + tile("Twice", R"("AXStatusLabel": "5")") + "," +
                tile("Twice", R"("AXStatusLabel": "!")"));
  // Absent has no tile at all and Seven appears only in the switcher's list; both are requested to
  // show that neither gets an entry.
  const std::set<std::string> paths = {
      "/Applications/Three.app", "/Applications/Grouped.app", "/Applications/Plain.app",  "/Applications/Empty.app",
      "/Applications/Blank.app", "/Applications/Plus.app",    "/Applications/Broken.app", "/Applications/Lone.app",
      "/Applications/Twice.app", "/Applications/Absent.app",  "/Applications/Seven.app"};
  // Plus, Broken and Lone are requested and have tiles, yet must be missing here rather than 0: an
  // unreadable badge is not the same as no badge.
  const std::map<std::string, std::int64_t> expected = {
      {"/Applications/Three.app", 3}, {"/Applications/Grouped.app", 1024}, {"/Applications/Plain.app", 0},
      {"/Applications/Empty.app", 0}, {"/Applications/Blank.app", 0},      {"/Applications/Twice.app", 5},
  };
  desktop.resetReadCounts();
  EXPECT_EQ(read(scene, paths), expected);
  // The switcher's list is never read below its subrole, and labels only of asked tiles
  // (ten: the broken tile fails its URL read already).
  EXPECT_EQ(desktop.readCount("AXStatusLabel"), 10u);
  // One read for the application's lists and one for the tile list's items; a third would mean the
  // switcher's list had been opened.
  EXPECT_EQ(desktop.readCount("AXChildren"), 2u);
}

// A followed real dock gives its items' badges by desktop-file id or by file, the same
// three-way result, whatever the stand-in's tree says.
TEST_F(DockBadgesTest, AFollowedDockGivesTheBadgesOfItsLayout) {
  const auto item = [](const std::string& name, std::optional<std::string> badge) {
    return platform::DockLayoutItem{.desktopId = name + ".desktop",
                                    .path = "/usr/share/applications/" + name + ".desktop",
                                    .badge = std::move(badge)};
  };
  platform::DockLayout dock;
  dock.pid = 700;
  // The last item has no desktop id and its path ends in a slash, so it can match its request only
  // by file.
  dock.items = {item("three", "3"),          item("grouped", "1,024"),
                item("plain", std::nullopt), item("blank", ""),
                item("plus", "99+"),         item("lone", ","),
                item("twice", "2"),          item("twice", "5"),
                item("twice", "!"),          {.path = "/Applications/Bundle.app/", .badge = "4"}};
  desktop.dockLayout().publish(dock);
  // The requested entry for three lies in another folder than the layout's, so the match has to
  // come from the desktop id.
  const std::string local = "/home/someone/.local/share/applications/";
  const std::set<std::string> paths = {local + "three.desktop",
                                       "/usr/share/applications/grouped.desktop",
                                       "/usr/share/applications/plain.desktop",
                                       "/usr/share/applications/blank.desktop",
                                       "/usr/share/applications/plus.desktop",
                                       "/usr/share/applications/lone.desktop",
                                       "/usr/share/applications/twice.desktop",
                                       "/usr/share/applications/absent.desktop",
                                       "/Applications/Bundle.app",
                                       "/Applications/Three.app"};
  // No entry for /Applications/Three.app: it exists only in the accessibility scene, and a
  // followed layout is not topped up from there.
  const std::map<std::string, std::int64_t> expected = {
      {local + "three.desktop", 3},
      {"/usr/share/applications/grouped.desktop", 1024},
      {"/usr/share/applications/plain.desktop", 0},
      {"/usr/share/applications/blank.desktop", 0},
      {"/usr/share/applications/twice.desktop", 5},
      {"/Applications/Bundle.app", 4},
  };
  desktop.resetReadCounts();
  EXPECT_EQ(read(dockScene(tile("Three", R"("AXStatusLabel": "3")")), paths), expected);
  EXPECT_EQ(desktop.readCount(), 0u) << "the stand-in's tree is not read";

  // With no layout published the same scene is read from the tree, so Three appears and the
  // desktop entries vanish.
  desktop.dockLayout().publish(std::nullopt);
  EXPECT_EQ(read(dockScene(tile("Three", R"("AXStatusLabel": "3")")), paths),
            (std::map<std::string, std::int64_t>{{"/Applications/Three.app", 3}}));
}

TEST_F(DockBadgesTest, NoDockOrNoTrustGivesNothing) {
  const std::set<std::string> paths = {"/Applications/Three.app"};
  std::string scene = dockScene(tile("Three", R"("AXStatusLabel": "3")"));
  // Proves the scene gives a badge while trusted, so the empty result below can only come from the
  // changed flag.
  EXPECT_EQ(read(scene, paths).size(), 1u);
  // 15 is the length of the text being replaced, quotes, colon and space included.
  scene.replace(scene.find("\"trusted\": true"), 15, "\"trusted\": false");
  EXPECT_TRUE(read(scene, paths).empty());
  // Trusted but without applications: no Dock process is found and the reading ends before any
  // element is made.
  EXPECT_TRUE(read(R"({"trusted": true})", paths).empty());
}

TEST_F(DockBadgesTest, ASlowDockTileCountsAsUnreadWithinTheDocksTimeout) {
  const std::string scene = dockScene(tile("Slow", R"("AXStatusLabel": "3", "latency": 3)"));
  QElapsedTimer timer;
  timer.start();
  // The tile must be left out, not reported as 0, since a read that ran out of time says nothing
  // about the badge.
  EXPECT_TRUE(read(scene, {"/Applications/Slow.app"}).empty());
  EXPECT_LT(timer.elapsed(), 2000);  // the Dock's 0.2 s, with room for a busy machine
}

TEST_F(DockBadgesTest, DockPathsAreResolvedThroughSymbolicLinks) {
  testing::TestFolder folder;
  const QString root = QString::fromStdString(folder.path());
  const QString real = root + "/Real.app";
  ASSERT_TRUE(QDir().mkpath(real));
  ASSERT_TRUE(QFile::link(real, root + "/Link.app"));
  // Written out by hand because tile() puts its applications under /Applications.
  const std::string scene =
      dockScene(R"({"AXURL": ")" + QUrl::fromLocalFile(root + "/Link.app/").toString().toStdString() +
                R"(", "AXStatusLabel": "12"})");
  // The canonical form is needed because the temporary folder may itself be reached through a
  // link, which would make the plain path differ from the resolved one.
  const std::string canonical = QFileInfo(real).canonicalFilePath().toStdString();
  EXPECT_EQ(read(scene, {canonical}), (std::map<std::string, std::int64_t>{{canonical, 12}}));
}

}  // namespace
}  // namespace kd
