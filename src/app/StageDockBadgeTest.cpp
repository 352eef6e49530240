#include "app/StageDockBadge.h"

#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// A Dock whose one tile is Mail with `label` as its badge.
std::string dock(bool trusted, const std::string& label) {
  return std::string(R"({"trusted": )") + (trusted ? "true" : "false") + R"(, "applications": [
    {"pid": 100, "bundleIdentifier": "com.apple.dock", "localizedName": "Dock", "element": {"AXChildren": [
      {"AXRole": "AXList", "AXChildren": [
        {"AXRole": "AXDockItem", "AXURL": "file:///Applications/Mail.app/", "AXStatusLabel": ")" +
         label + R"("}]}]}}]})";
}

// A followed real dock needs no trust: its layout carries the label, and the stand-in's
// tree another one.
TEST(StageDockBadge, CountsOnlyAPlainBadgeOfATrustedOrFollowedDock) {
  struct Case {
    bool trusted;
    const char* label;
    const char* path;
    std::int64_t count;
    bool followed = false;
  };
  const Case cases[] = {
      {true, "3", "/Applications/Mail.app", 3},         {true, "99+", "/Applications/Mail.app", 0},
      {true, "3", "/Applications/Notes.app", 0},        {false, "3", "/Applications/Mail.app", 0},
      {false, "3", "/Applications/Mail.app", 3, true},  {true, "99+", "/Applications/Mail.app", 0, true},
      {false, "3", "/Applications/Notes.app", 0, true},
  };
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  for (const Case& c : cases) {
    // A followed case puts "1" in the tree and its own label in the layout, so the expected 3 can
    // come only from the layout, and a followed "99+" must give 0 rather than 1.
    desktop.setState(platform::parseDesktopState(dock(c.trusted, c.followed ? "1" : c.label)));
    std::optional<platform::DockLayout> followed;
    if (c.followed)
      followed = platform::DockLayout{.pid = 700, .items = {{.path = "/Applications/Mail.app", .badge = c.label}}};
    // Without a followed Dock this publishes an empty optional, which replaces the layout of an
    // earlier case.
    desktop.dockLayout().publish(followed);
    EXPECT_EQ(dockBadgeCount(platform::desktopServices(desktop), c.path), c.count)
        << c.label << " " << c.path << (c.followed ? " followed" : "");
  }
}

}  // namespace
}  // namespace kd
