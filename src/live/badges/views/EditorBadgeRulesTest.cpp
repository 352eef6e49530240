/*
 * Checks badgeState() with a table of cases, each pairing a full set of inputs with the count,
 * heat, start and sample flag it must give. The cases cover the Badges section open and closed,
 * both triggers, a restored state, a foreign badge path and the replay request. One loop runs them
 * all.
 */
#include "live/badges/views/EditorBadgeRules.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// Without a trigger argument the option stays unset, so activeTrigger() decides which one applies.
BadgeOptions fireOptions(std::int64_t threshold, std::optional<BadgeTrigger> trigger = std::nullopt) {
  BadgeOptions options;
  options.effect = BadgeEffect::fire;
  options.threshold = threshold;
  options.trigger = trigger;
  return options;
}

TEST(EditorBadgeRulesTest, BadgeStateFollowsTheSectionTheBadgeAndTheTrigger) {
  const BadgeOptions sustained = fireOptions(3, BadgeTrigger::sustained);
  const BadgeOptions increase = fireOptions(3, BadgeTrigger::increase);
  // Threshold 0 means that any real badge lights the effect, and a sample still needs a count, so
  // badgeState() raises it to 1.
  const BadgeOptions anyCount = fireOptions(0);
  struct Case {
    const char* name;
    BadgeSampleInputs in;
    std::int64_t count;
    double heatOfCount;  // the strength of this count is expected; -1: heat 0
    double start;
    bool sample;
  };
  // The inner braces fill BadgeSampleInputs by position, ending with increase time, audition start
  // and now. Swapping two fields of the same type there would still compile but change what the
  // cases mean. With now at 100, an increase at 98.5 is 1.5 s old and inside the 2 s window, while
  // one at 97.5 is 2.5 s old and outside it.
  const Case cases[] = {
      {"open, no badge: threshold as a sample",
       {sustained, false, "Badges", 0, "/a", "/a", true, false, kDistantPast, 5, 100},
       3,
       3,
       5,
       true},
      {"open, threshold 0 gives count 1",
       {anyCount, false, "Badges", 0, "/a", "/a", true, false, kDistantPast, 5, 100},
       1,
       1,
       5,
       true},
      {"open with a badge shows it",
       {sustained, false, "Badges", 7, "/a", "/a", true, false, kDistantPast, 5, 100},
       7,
       7,
       5,
       false},
      {"badge of another app counts as none",
       {sustained, false, "Badges", 7, "/b", "/a", true, false, kDistantPast, 5, 100},
       3,
       3,
       5,
       true},
      // The effect still lights by the real badge; only the count is hidden.
      {"closed, badge switch off",
       {sustained, false, "Color", 7, "/a", "/a", false, false, 90, 5, 100},
       0,
       0,
       90,
       false},
      {"closed, sustained at threshold",
       {sustained, false, "Color", 3, "/a", "/a", true, false, 90, 5, 100},
       3,
       3,
       90,
       false},
      {"closed, below threshold",
       {sustained, false, "Color", 2, "/a", "/a", true, false, 90, 5, 100},
       2,
       -1,
       90,
       false},
      {"closed, increase 1.5 s ago",
       {increase, false, "Color", 4, "/a", "/a", true, false, 98.5, 5, 100},
       4,
       4,
       98.5,
       false},
      {"closed, increase 2.5 s ago",
       {increase, false, "Color", 4, "/a", "/a", true, false, 97.5, 5, 100},
       4,
       -1,
       97.5,
       false},
      {"closed, never increased starts at the audition",
       {sustained, false, std::nullopt, 4, std::nullopt, std::nullopt, true, false, kDistantPast, 5, 100},
       4,
       4,
       5,
       false},
      {"restored", {sustained, true, "Badges", 0, "/a", "/a", true, true, 90, 5, 100}, 0, -1, 90, false},
      {"replay with the switch off",
       {sustained, false, "Badges", 7, "/a", "/a", false, true, 90, 5, 100},
       3,
       3,
       5,
       true},
      {"replay above threshold shows the badge",
       {sustained, false, "Badges", 7, "/a", "/a", true, true, 90, 5, 100},
       7,
       7,
       5,
       false},
  };
  for (const Case& c : cases) {
    const EditorBadgeState state = badgeState(c.in);
    // The case name goes into every failure message, since all cases share these lines.
    EXPECT_EQ(state.count, c.count) << c.name;
    EXPECT_EQ(state.sample, c.sample) << c.name;
    EXPECT_EQ(state.start, c.start) << c.name;
    EXPECT_EQ(state.effect, BadgeEffect::fire) << c.name;
    // The expected heat comes from the same strength() the code calls, so this checks which count
    // was passed and not the strength curve itself.
    const double heat = c.heatOfCount < 0 ? 0 : c.in.options.strength(static_cast<std::int64_t>(c.heatOfCount));
    EXPECT_DOUBLE_EQ(state.heat, heat) << c.name;
  }
}

}  // namespace
}  // namespace kd
