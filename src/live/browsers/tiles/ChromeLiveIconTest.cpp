/*
 * Checks chromeLiveIconApp with a table of applied app lists, each built from short candidates and
 * judged by the name of the app chosen.
 */
#include "live/browsers/tiles/ChromeLiveIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kd {
namespace {

struct Candidate {
  std::string name;
  std::string bundleID = std::string(ChromeLiveIcon::bundleID);
  // Left out of a candidate, this is unset, which the table treats differently from false.
  std::optional<bool> spin;
  bool edited = false;
};

// The name goes in through the bundle path alone, so the name() compared later comes from the URL.
// An icon shader is enough to make hasEdits() true.
LocalApp app(const Candidate& candidate) {
  LocalApp made{.url = QUrl::fromLocalFile(QString::fromStdString("/Applications/" + candidate.name + ".app")),
                .bundleID = candidate.bundleID,
                .chromeSpin = candidate.spin};
  if (candidate.edited) made.style.iconShader = IconShader{};
  return made;
}

// Only a Chrome set to spin, or one set to stay still that has artwork to show, needs
// the live icon; a spinning one wins wherever it stands.
TEST(ChromeLiveIconApp, ASpinningChromeBeforeAStillOneWithEdits) {
  struct Case {
    const char* what;
    std::vector<Candidate> apps;
    std::optional<std::string> chosen;
  };
  // Each row changes what decides the choice: the spin value, the edits, the order or the bundle
  // identifier. In "spinning after still" the second entry must win although the first would
  // qualify by itself.
  const std::vector<Case> cases = {
      {"nothing applied", {}, std::nullopt},
      {"a spinning Chrome", {{.name = "Chrome", .spin = true}}, "Chrome"},
      {"still without edits", {{.name = "Chrome", .spin = false}}, std::nullopt},
      {"still with edits", {{.name = "Chrome", .spin = false, .edited = true}}, "Chrome"},
      {"never set, with edits", {{.name = "Chrome", .edited = true}}, std::nullopt},
      {"spinning after still",
       {{.name = "Still", .spin = false, .edited = true}, {.name = "Spinning", .spin = true}},
       "Spinning"},
      {"first of two still",
       {{.name = "A", .spin = false, .edited = true}, {.name = "B", .spin = false, .edited = true}},
       "A"},
      {"another app set to spin", {{.name = "Other", .bundleID = "com.example.Other", .spin = true}}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<LocalApp> applied;
    for (const Candidate& candidate : c.apps) applied.push_back(app(candidate));
    const std::optional<LocalApp> chosen = chromeLiveIconApp(applied);
    // No choice becomes an empty optional, so rows expecting an app and rows expecting none share
    // one comparison.
    EXPECT_EQ(chosen ? std::optional(chosen->name()) : std::nullopt, c.chosen) << c.what;
  }
}

}  // namespace
}  // namespace kd
