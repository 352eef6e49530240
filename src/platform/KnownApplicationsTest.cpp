/*
 * Checks that the names a Linux build goes by lead back to the bundle identifier its live icon
 * follows, and that unrelated names lead nowhere. A table of rows drives the two lookup functions,
 * one for desktop ids and one for windows and programs. The other tests cover known applications
 * without Linux names and the comparison of two names. They share only the constants below and can
 * run in any order.
 */
#include "platform/KnownApplications.h"

#include <gtest/gtest.h>

#include <string>

namespace kd::platform {
namespace {

// Chromium and Google Chrome both lead here, so their names count as one application.
constexpr std::string_view kChrome = "com.google.Chrome";
constexpr std::string_view kSpotify = "com.spotify.client";
constexpr std::string_view kClaude = "com.anthropic.claudefordesktop";
constexpr std::string_view kCursor = "com.todesktop.230313mzl4w4u92";

// Each name a Linux build goes by leads to the bundle identifier its live icon follows,
// and nothing else does.
TEST(KnownApplications, EveryLinuxNameLeadsToItsBundleIdentifier) {
  // Selects the lookup and, for the window lookup, the argument that receives the name.
  enum class Kind { desktopId, windowClass, program };
  const struct Case {
    Kind kind;
    std::string_view name;
    std::string_view expected;  // empty: no known application
  } cases[] = {
      {Kind::desktopId, "chromium.desktop", kChrome},
      {Kind::desktopId, "chromium", kChrome},
      {Kind::desktopId, "google-chrome.desktop", kChrome},
      {Kind::desktopId, "com.google.Chrome", kChrome},
      {Kind::desktopId, "org.chromium.Chromium.desktop", kChrome},
      {Kind::desktopId, "spotify.desktop", kSpotify},
      {Kind::desktopId, "com.spotify.Client.desktop", kSpotify},
      {Kind::desktopId, "com.spotify.client", kSpotify},
      {Kind::desktopId, "claude-desktop.desktop", kClaude},
      {Kind::desktopId, "cursor.desktop", kCursor},
      {Kind::desktopId, "com.todesktop.230313mzl4w4u92", kCursor},
      {Kind::desktopId, "org.gnome.Calculator.desktop", ""},
      {Kind::desktopId, ".desktop", ""},
      {Kind::desktopId, "", ""},
      // Window classes are not desktop ids.
      {Kind::desktopId, "Spotify", ""},
      {Kind::windowClass, "chromium", kChrome},
      {Kind::windowClass, "Google-chrome", kChrome},
      {Kind::windowClass, "spotify", kSpotify},
      {Kind::windowClass, "Claude", kClaude},
      {Kind::windowClass, "Cursor", kCursor},
      {Kind::windowClass, "Firefox", ""},
      {Kind::windowClass, "", ""},
      {Kind::program, "chromium", kChrome},
      {Kind::program, "google-chrome-stable", kChrome},
      {Kind::program, "spotify", kSpotify},
      {Kind::program, "claude-desktop", kClaude},
      {Kind::program, "cursor", kCursor},
      {Kind::program, "electron", ""},
  };
  for (const Case& c : cases) {
    // The argument not under test is passed empty, so a match can come only from the name in the
    // row.
    const KnownApplication* known = c.kind == Kind::desktopId     ? knownApplication(c.name)
                                    : c.kind == Kind::windowClass ? knownApplicationOfWindow(c.name, "")
                                                                  : knownApplicationOfWindow("", c.name);
    // No match becomes an empty view, which equals the empty expectation and avoids reading
    // through null.
    EXPECT_EQ(known ? known->bundleIdentifier : std::string_view(), c.expected) << c.name;
  }
}

TEST(KnownApplications, TheLiveIconsWithoutALinuxBuildHaveNoLinuxNames) {
  for (const std::string_view id :
       {"com.openai.codex", "com.apple.Music", "com.apple.Safari", "com.apple.mail", "com.apple.MobileSMS"}) {
    const KnownApplication* known = knownApplication(id);
    // Stops the test here on null, since the next line reads through the pointer.
    ASSERT_NE(known, nullptr) << id;
    EXPECT_TRUE(known->desktopIds.empty() && known->windowClasses.empty() && known->programs.empty()) << id;
  }
}

TEST(KnownApplications, SameApplicationAcrossItsNames) {
  EXPECT_TRUE(sameApplication("chromium", kChrome));
  // Neither name is the bundle identifier; they match because both lead to the same table entry.
  EXPECT_TRUE(sameApplication("google-chrome", "chromium"));
  EXPECT_TRUE(sameApplication("com.spotify.Client", kSpotify));
  // The table does not know this name, so equality alone has to decide.
  EXPECT_TRUE(sameApplication("org.gnome.Calculator", "org.gnome.Calculator"));
  EXPECT_FALSE(sameApplication("spotify", kChrome));
  // Both lookups find nothing, and two missing results must not count as a match.
  EXPECT_FALSE(sameApplication("org.gnome.Calculator", "org.gnome.Weather"));
  EXPECT_FALSE(sameApplication("", kChrome));
}

}  // namespace
}  // namespace kd::platform
