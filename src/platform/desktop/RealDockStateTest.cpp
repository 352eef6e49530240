#include "platform/RealDockState.h"
#include "platform/desktop/TaskBarApps.h"

#include <gtest/gtest.h>

namespace kd::platform {
namespace {

TEST(RealDockState, DesktopFileIdsFromDockAndLauncherAddresses) {
  const struct {
    const char* address;
    const char* id;
  } cases[] = {
      {"file:///usr/share/applications/org.gnome.Evolution.desktop", "org.gnome.Evolution.desktop"},
      {"application://org.gnome.Evolution.desktop", "org.gnome.Evolution.desktop"},
      {"file:///usr/share/applications/a%20b.desktop", "a b.desktop"},
      {"docklet://clock", ""},
      {"file:///usr/share/applications/.desktop", ""},
      {"file:///home/u/notes.txt", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopFileId(c.address), c.id) << c.address;
}

TEST(RealDockState, PlausibleTilesAreSquaresOfSensibleSizeOnAScreen) {
  const QRect screens[] = {{0, 0, 1280, 800}, {1280, 0, 1024, 768}};
  const struct {
    QRectF frame;
    bool plausible;
  } cases[] = {
      {{616, 740, 48, 48}, true},  {{1300, 10, 64, 64}, true},    {{1260, 10, 48, 48}, false},
      {{616, 790, 48, 48}, false}, {{0, 0, 4, 4}, false},         {{0, 0, 600, 600}, false},
      {{10, 10, 48, 40}, false},   {{qQNaN(), 0, 48, 48}, false}, {{-100000, 5, 48, 48}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(plausibleTileFrame(c.frame, screens), c.plausible) << c.frame.x();
}

// Plank shrinks its icons to fit the screen; their spacing tells the size it draws.
TEST(RealDockState, PlanksDrawnIconSizeFromTheSpacingOfItsItems) {
  const struct {
    std::vector<int> centres;
    int iconSize;
    double itemPadding;
    int drawn;
  } cases[] = {
      {{580, 640, 700}, 48, 2.5, 48},       {{700, 580, 640}, 48, 2.5, 48}, {{100, 232, 364}, 128, 2.5, 106},
      {{100, 220, 340, 460}, 128, 2.5, 96}, {{300}, 128, 2.5, 128},         {{}, 64, 2.5, 64},
      {{10, 10, 70}, 48, 2.5, 48},          {{0, 33}, 64, 0, 33},
  };
  for (const auto& c : cases) EXPECT_EQ(plankDrawnIconSize(c.centres, c.iconSize, c.itemPadding), c.drawn);
}

// Which application a task-bar button's window belongs to, rule by rule.
TEST(RealDockState, AWindowIsMatchedToItsDesktopEntry) {
  const std::vector<LauncherApp> apps = {
      {"org.gnome.Calculator.desktop", "/a/org.gnome.Calculator.desktop", "Calculator", "", "gnome-calculator"},
      {"firefox-esr.desktop", "/a/firefox-esr.desktop", "Firefox", "Firefox-esr", "firefox-esr"},
      {"xterm.desktop", "/a/xterm.desktop", "XTerm", "", "xterm"},
      {"tool.desktop", "/a/tool.desktop", "Tool", "", "tool-bin"},
  };
  const auto program = [](std::int32_t pid) { return pid == 42 ? std::string("tool-bin") : std::string(); };
  const struct {
    const char* name;
    TaskButton button;
    const char* path;  // empty: none
  } cases[] = {
      {"GTK application id", {1, {}, "org.gnome.Calculator", "x", "X", 0}, "/a/org.gnome.Calculator.desktop"},
      {"StartupWMClass", {1, {}, "", "Navigator", "Firefox-esr", 0}, "/a/firefox-esr.desktop"},
      {"class as id", {1, {}, "", "xterm", "XTerm", 0}, "/a/xterm.desktop"},
      {"process", {1, {}, "", "", "", 42}, "/a/tool.desktop"},
      {"unknown", {1, {}, "org.example.None", "none", "None", 7}, ""},
  };
  for (const auto& c : cases) {
    const LauncherApp* app = appOfWindow(c.button, apps, program);
    EXPECT_EQ(app ? app->path : std::string(), c.path) << c.name;
  }
}

}  // namespace
}  // namespace kd::platform
