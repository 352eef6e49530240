/*
 * Checks the values the editor previews are drawn from, on fixed instants and styles, without
 * building a preview. The first test compares the sampled countdown with one made directly from
 * the expected reset. The second feeds valid, expired and unusable percentages to the usage
 * lookup, then walks a table of conditions for the water key. The third gives pairs of watched
 * keys and compares the change to play, including its starting percentage and its live flag.
 */
#include "editor/PreviewSamples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

TEST(PreviewSamplesTest, CountdownRunsFrom53HoursWithTheExample) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  Style pie;
  pie.countdownMode = CountdownMode::pie;
  Style off;
  off.countdownMode = CountdownMode::off;
  Reading reading;
  reading.percent = 40;
  reading.reset = now.addSecs(3600);

  const auto example = previewCountdown(pie, true, true, reading, now);
  // The example replaces the reading's reset, which lies one hour ahead: 190800 s is 172800 s (2
  // days) plus 18000 s (5 hours), hence the label 2d 5h.
  EXPECT_EQ(example, WeeklyCountdown::make(now.addSecs(190800), now));
  ASSERT_TRUE(example);
  EXPECT_EQ(example->label, "2d 5h");
  EXPECT_EQ(previewCountdown(pie, false, true, reading, now), WeeklyCountdown::make(now.addSecs(3600), now));
  EXPECT_EQ(previewCountdown(pie, false, false, reading, now), std::nullopt);
  EXPECT_EQ(previewCountdown(off, true, true, reading, now), std::nullopt);
  // A default style yields no countdown even with the example on, so a mode has to be chosen
  // before one shows.
  EXPECT_EQ(previewCountdown(Style{}, true, true, reading, now), std::nullopt);
}

TEST(PreviewSamplesTest, WaterKeyOnlyForProfilesWithWaterAndAUsage) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  Style water;
  water.waterEnabled = true;
  Reading valid;
  valid.percent = 30;
  valid.reset = now.addSecs(60);
  // Copied from the valid reading with just the reset moved to one second ago, so the missing
  // percentage below can come from nothing but expiry.
  Reading expired = valid;
  expired.reset = now.addSecs(-1);
  Reading notANumber = valid;
  notANumber.percent = std::nan("");

  EXPECT_EQ(shownUsage(true, 47, valid, now), 47);
  EXPECT_EQ(shownUsage(false, 47, valid, now), 30);
  EXPECT_EQ(shownUsage(false, 47, expired, now), std::nullopt);
  EXPECT_EQ(shownUsage(false, 47, std::nullopt, now), std::nullopt);
  EXPECT_EQ(shownUsage(false, 47, notANumber, now), std::nullopt);
  // An unusable example does not fall back to the reading, though a valid 30 is at hand.
  EXPECT_EQ(shownUsage(true, std::nan(""), valid, now), std::nullopt);

  struct Case {
    const char* name;
    bool restored, localApp;
    const Style* style;
    bool reduceMotion;
    std::optional<double> used;
    bool key;
  };
  const Style plain;
  const Case cases[] = {
      {"profile with water", false, false, &water, false, 30, true},
      {"installed app", false, true, &water, false, 30, false},
      {"restored", true, false, &water, false, 30, false},
      {"no water", false, false, &plain, false, 30, false},
      {"reduce motion", false, false, &water, true, 30, false},
      {"no usage", false, false, &water, false, std::nullopt, false},
      {"not a number", false, false, &water, false, std::nan(""), false},
  };
  for (const Case& c : cases) {
    const auto key = waterPreviewKey(c.restored, c.localApp, *c.style, Product::chat, c.reduceMotion, c.used, {});
    EXPECT_EQ(key.has_value(), c.key) << c.name;
  }
  // Equal inputs give equal keys, so the scene is not rebuilt.
  EXPECT_EQ(waterPreviewKey(false, false, water, Product::chat, false, 30, {}),
            waterPreviewKey(false, false, water, Product::chat, false, 30, {}));
}

TEST(PreviewSamplesTest, UsageChangesPlayFromTheRightPercentage) {
  const QUuid a = QUuid::createUuid();
  const QUuid b = QUuid::createUuid();
  Style used;
  struct Case {
    const char* name;
    PreviewKey old, now;
    std::optional<UsagePlay> play;
  };
  // 41.6 and 42.4 both show 42, so that step plays nothing, while 43 does. The live flag is
  // expected where the same selection leaves a known percentage without a replay; a start from 0
  // has it false.
  const Case cases[] = {
      {"unchanged", {a, 0, 41.6}, {a, 0, 41.6}, std::nullopt},
      {"same shown whole percentage", {a, 0, 41.6}, {a, 0, 42.4}, std::nullopt},
      {"a new whole percentage", {a, 0, 41.6}, {a, 0, 43}, UsagePlay{41.6, 43, true}},
      {"a first reading", {a, 0, std::nullopt}, {a, 0, 43}, UsagePlay{0, 43, false}},
      {"the reading went away", {a, 0, 41.6}, {a, 0, std::nullopt}, UsagePlay{41.6, std::nullopt, true}},
      {"another selection", {a, 0, 41.6}, {b, 0, 41.6}, UsagePlay{0, 41.6, false}},
      {"another selection without a reading", {a, 0, 41.6}, {b, 0, std::nullopt}, UsagePlay{0, std::nullopt, false}},
      {"a replay of the selection", {a, 0, 42.4}, {a, 1, 42.4}, UsagePlay{0, 42.4, false}},
      {"a replay without a reading only stops",
       {a, 1, std::nullopt},
       {a, 2, std::nullopt},
       UsagePlay{0, std::nullopt, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(usagePlay(c.old, c.now, used), c.play) << c.name;
  // The shown share decides what counts as the same: 42.5 and 42.6 used both show 43, but
  // 58 and 57 remaining.
  Style remaining;
  remaining.showsRemaining = true;
  EXPECT_EQ(usagePlay({a, 0, 42.5}, {a, 0, 42.6}, used), std::nullopt);
  // 100 - 42.5 is 57.5 and 100 - 42.6 is 57.4, which round to 58 and 57. The play still carries
  // the used percentages, not the remaining ones.
  EXPECT_EQ(usagePlay({a, 0, 42.5}, {a, 0, 42.6}, remaining), (UsagePlay{42.5, 42.6, true}));
}

}  // namespace
}  // namespace kd
