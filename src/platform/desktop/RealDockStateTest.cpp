#include "platform/RealDockState.h"
#include "platform/desktop/PlankDock.h"
#include "platform/desktop/TaskBarApps.h"

#include <gtest/gtest.h>

#include <cmath>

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

// How far Plank slides its icons to hide them, as measured with its themes: its default
// at 48 and 64 pixels, a theme whose background stands above the icons, and one that
// fades in place.
TEST(RealDockState, PlankSlidesItsIconsOutOfSightByItsThicknessAndShadow) {
  PlankTheme standing;
  standing.topPadding = 1.5;
  standing.bottomPadding = 2;
  standing.iconShadowSize = 0;
  PlankTheme fading;
  fading.fadeOpacity = 0.5;
  const struct {
    const char* name;
    PlankTheme theme;
    int iconSize;
    PlankHiding hiding;
  } cases[] = {
      {"default, 48", {}, 48, {60, 65, 0.25}},
      {"default, 64", {}, 64, {80, 87, 0.25}},
      {"standing background, 48", standing, 48, {66, 66, 0.25}},
      {"fading", fading, 48, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(plankHiding(c.theme, c.iconSize), c.hiding) << c.name;
}

// Where in a slide Plank is, from the thickness of the region where it takes the pointer:
// the first step out comes at once, the first step back after about a frame.
TEST(RealDockState, PlanksSlideMomentFromItsInputRegion) {
  const PlankHiding hiding{60, 65, 0.25};
  const struct {
    bool hides;
    int thickness;
    double seconds;
  } cases[] = {
      {true, 60, 0},
      {true, 59, 0},
      {true, 30, 0.25 * std::cbrt(29.0 / 60)},
      {true, 1, 0.25 * std::cbrt(58.0 / 60)},
      {false, 1, 0.25 * (1 - std::cbrt(59.0 / 60))},
      {false, 12, 0.25 * (1 - std::cbrt(48.0 / 60))},
      {false, 60, 0.25},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(plankSlideSeconds(hiding, c.hides, c.thickness), c.seconds, 1e-9) << c.hides << " " << c.thickness;
  }
  EXPECT_EQ(plankSlideSeconds({}, true, 10), 0) << "a dock of unknown thickness";
}

// The icons' offset along a slide: easing in out of sight, easing out back into place,
// in whole pixels, before its start and after its end at rest.
TEST(RealDockState, ASlideEasesTheIconsOutAndBack) {
  const DockSlide out{10, true, 0.25, 65}, back{10, false, 0.25, 65};
  const struct {
    const DockSlide& slide;
    double time;
    double offset;
  } cases[] = {
      {out, 9, 0},   {out, 10, 0},      {out, 10.125, 8},  {out, 10.2, 33},  {out, 10.25, 65}, {out, 11, 65},
      {back, 9, 65}, {back, 10.05, 33}, {back, 10.125, 8}, {back, 10.25, 0}, {back, 12, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.slide.offset(c.time), c.offset) << c.slide.hides << " " << c.time;
  EXPECT_EQ(slidFrame({10, 20, 48, 48}, ScreenEdge::bottom, 5), QRectF(10, 25, 48, 48));
  EXPECT_EQ(slidFrame({10, 20, 48, 48}, ScreenEdge::left, 5), QRectF(5, 20, 48, 48));
  EXPECT_EQ(slidFrame({10, 20, 48, 48}, ScreenEdge::right, 5), QRectF(15, 20, 48, 48));
  EXPECT_EQ(slidFrame({10, 20, 48, 48}, ScreenEdge::top, 5), QRectF(10, 15, 48, 48));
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
