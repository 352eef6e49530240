/*
 * Pins down when the usage labels show, using styles that differ from the default in a few fields.
 * The policies are checked first, then the percentage and the reset separately through tables of
 * cases, and last the copy that has both labels off. Time is passed in as a fixed moment, so the
 * results do not depend on the clock.
 */
#include "artwork/compositor/UsageLabelRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

TEST(UsageLabelRules, PoliciesFallBackToTheOlderSwitches) {
  Style style;
  EXPECT_EQ(percentagePolicy(style), UsageVisibility::always);
  EXPECT_EQ(resetPolicy(style), UsageVisibility::never);
  EXPECT_FALSE(hasConditionalUsage(style));
  style.hidePercentage = true;
  style.countdownMode = CountdownMode::pie;
  EXPECT_EQ(percentagePolicy(style), UsageVisibility::never);
  EXPECT_EQ(resetPolicy(style), UsageVisibility::always);
  style.countdownMode = CountdownMode::off;
  EXPECT_EQ(resetPolicy(style), UsageVisibility::never);
  // hidePercentage is still true and countdownMode still off at this point, so these checks show
  // the explicit visibilities overriding both switches.
  style.percentageVisibility = UsageVisibility::threshold;
  style.resetVisibility = UsageVisibility::hover;
  EXPECT_EQ(percentagePolicy(style), UsageVisibility::threshold);
  EXPECT_EQ(resetPolicy(style), UsageVisibility::hover);

  // Here the percentage policy is always, which is not conditional, so the result rests on the
  // reset alone.
  Style resetOnHover;
  resetOnHover.resetVisibility = UsageVisibility::hover;
  EXPECT_TRUE(hasConditionalUsage(resetOnHover)) << "even while the percentage always shows";
  Style percentOnThreshold;
  percentOnThreshold.percentageVisibility = UsageVisibility::threshold;
  EXPECT_TRUE(hasConditionalUsage(percentOnThreshold));
}

TEST(UsageLabelRules, VisibilityOfThePercentage) {
  Style threshold;
  threshold.percentageVisibility = UsageVisibility::threshold;
  Style remaining = threshold;
  // With 85 percent used the remainder is 15. Comparing the remainder with the default threshold
  // of 80 would hide the label, and the case expects it to show.
  remaining.showsRemaining = true;
  Style hover;
  hover.percentageVisibility = UsageVisibility::hover;
  Style hidden;
  hidden.hidesUsage = true;
  const struct {
    const char* name;
    Style style;
    std::optional<double> used;
    bool interacting, expected;
  } cases[] = {
      {"always", Style{}, 10, false, true},
      {"no value", Style{}, std::nullopt, true, false},
      {"negative", Style{}, -1, true, false},
      {"not a number", Style{}, std::nan(""), true, false},
      {"infinite", Style{}, INFINITY, true, false},
      {"usage hidden", hidden, 90, true, false},
      {"threshold met exactly", threshold, 80, false, true},
      {"below threshold", threshold, 79.9, false, false},
      {"below threshold while interacting", threshold, 10, true, true},
      {"threshold on the percent used, not the remainder", remaining, 85, false, true},
      {"hover, not interacting", hover, 90, false, false},
      {"hover, interacting", hover, 90, true, true},
  };
  for (const auto& c : cases) {
    // Without a deadline the reset stays out of play. The invalid values are passed with
    // interacting set to true, so that interaction cannot reveal a label that has no usable
    // number.
    EXPECT_EQ(usageVisibility(c.style, c.used, std::nullopt, c.interacting, kNow).percentage, c.expected) << c.name;
  }
}

TEST(UsageLabelRules, VisibilityOfTheReset) {
  Style pie;
  pie.countdownMode = CountdownMode::pie;
  Style threshold;
  threshold.resetVisibility = UsageVisibility::threshold;
  Style never;
  never.resetVisibility = UsageVisibility::never;
  // The mode is on, so this style would show its reset if the explicit never did not take
  // precedence.
  never.countdownMode = CountdownMode::pie;
  const struct {
    const char* name;
    Style style;
    std::optional<QDateTime> deadline;
    bool interacting, expected;
  } cases[] = {
      {"unset visibility, mode unset", Style{}, kNow.addSecs(60), false, false},
      {"unset visibility, mode on", pie, kNow.addSecs(60), false, true},
      {"no deadline", pie, std::nullopt, true, false},
      {"deadline passed", pie, kNow, true, false},
      {"24 hours away", threshold, kNow.addSecs(86400), false, true},
      {"a second further", threshold, kNow.addSecs(86401), false, false},
      {"further but interacting", threshold, kNow.addSecs(86401), true, true},
      {"never", never, kNow.addSecs(60), true, false},
  };
  for (const auto& c : cases) {
    // The usage value plays no part in the reset decision, so one fixed value serves each case.
    EXPECT_EQ(usageVisibility(c.style, 50, c.deadline, c.interacting, kNow).reset, c.expected) << c.name;
  }
  Style hours = threshold;
  // Two hours are 7200 seconds: exactly that far away shows the label, one second further hides
  // it.
  hours.resetThresholdHours = 2;
  EXPECT_FALSE(usageVisibility(hours, 50, kNow.addSecs(7201), false, kNow).reset);
  EXPECT_TRUE(usageVisibility(hours, 50, kNow.addSecs(7200), false, kNow).reset);
}

TEST(UsageLabelRules, WithoutUsageLabelsTurnsBothOff) {
  Style style;
  style.countdownMode = CountdownMode::pie;
  const Style bare = withoutUsageLabels(style);
  EXPECT_EQ(bare.countdownMode, CountdownMode::off);
  EXPECT_EQ(bare.hidePercentage, true);
  EXPECT_NE(bare, style);
  // Putting the two fields back must restore equality, which proves that the copy differs from the
  // original in nothing else.
  Style back = bare;
  back.countdownMode = style.countdownMode;
  back.hidePercentage = style.hidePercentage;
  EXPECT_EQ(back, style);
}

}  // namespace
}  // namespace kd
