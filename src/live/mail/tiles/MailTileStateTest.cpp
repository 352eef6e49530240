/*
 * Drives MailTileState with hand-made counts, samples and times, so no clock, drawing or desktop
 * is involved. The update tests feed polls in sequence and check mode, ink and heat after them.
 * The frame and reflection tests set the mode directly, because those methods depend on the stored
 * mode and the elapsed time handed in. The expected numbers are worked out from the formulas, so a
 * change to a duration, frame count or growth rate shows up here.
 */
#include "live/mail/tiles/MailTileState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

// Growth and trigger stay unset unless given, so the cases also cover what the code falls back to.
MailActivityTiles::Target badgeTarget(BadgeEffect effect, std::optional<bool> grows = std::nullopt,
                                      std::optional<BadgeTrigger> trigger = std::nullopt) {
  MailActivityTiles::Target target;
  target.badge.effect = effect;
  target.badge.growsWithCount = grows;
  target.badge.trigger = trigger;
  return target;
}

MailActivityTiles::Target mailTarget(MailOptions options = {}) {
  MailActivityTiles::Target target;
  target.mail = options;
  return target;
}

// Leaving out the caret makes the key count the sole sign of typing.
MailSample composing(std::optional<std::uint32_t> keys, std::optional<std::int64_t> caret = std::nullopt) {
  return MailSample{true, caret, keys, false};
}

TEST(MailTileStateTest, HeatAndEventsFollowTheCount) {
  struct Case {
    const char* name;
    MailActivityTiles::Target target;
    std::optional<std::int64_t> before, after;
    // Heat right after the change, 1.9 s later and 2.1 s later.
    double now, during, later;
  };
  // The steady heat for a count of 5. The same formula with 2 in place of 4 gives the 0.4245
  // expected after a fall to 3.
  const double sustained = 0.48 * std::log10(4 * 0.5 + 1) + 0.28;  // about 0.509
  const double event = sustained + 0.1;                            // log2 of 2 more
  // The ripple is already at 0 after 1.9 s because its event lasts 1.35 s, while the others last 2
  // s. With growth off the event is no stronger than the steady heat, so all three values are
  // equal.
  const Case cases[] = {
      {"fire grows", badgeTarget(BadgeEffect::fire), 3, 5, event, event, sustained},
      {"growth off", badgeTarget(BadgeEffect::fire, false), 3, 5, 0.7, 0.7, 0.7},
      {"ripple shows increases only", badgeTarget(BadgeEffect::ripple), 3, 5, event, 0, 0},
      {"increase trigger", badgeTarget(BadgeEffect::smoke, true, BadgeTrigger::increase), 3, 5, event, event, 0},
      {"no event from nothing", badgeTarget(BadgeEffect::fire), std::nullopt, 5, sustained, sustained, sustained},
      {"below the threshold", badgeTarget(BadgeEffect::fire), 0, 0, 0, 0, 0},
      {"a fall starts nothing", badgeTarget(BadgeEffect::fire), 5, 3, 0.4245, 0.4245, 0.4245},
      {"off", badgeTarget(BadgeEffect::off), 3, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailTileState state;
    state.update(c.target, c.before, {}, 10);
    // The change comes at 20, so an event, if there is one, starts there.
    state.update(c.target, c.after, {}, 20);
    EXPECT_NEAR(state.heat, c.now, 1e-3);
    // The count is unchanged from here on, so these polls start no new event; 21.9 lies inside the
    // 2 s window and 22.1 just past it.
    state.update(c.target, c.after, {}, 21.9);
    EXPECT_NEAR(state.heat, c.during, 1e-3);
    state.update(c.target, c.after, {}, 22.1);
    EXPECT_NEAR(state.heat, c.later, 1e-3);
  }
}

TEST(MailTileStateTest, TypingStepsTheInk) {
  const MailActivityTiles::Target target = mailTarget();
  MailTileState state;
  struct Step {
    MailSample sample;
    const char* mode;
    int ink;
  };
  // The steps share one state, so their order matters. From 103 to 143 is 40 keys, cut to six
  // steps. The caret's first appearance at 5 is no typing, as there is no earlier caret to
  // compare. The fall to 120 gives ((20 + 12 − 1) mod 23) + 1 = 9. Closing the window keeps the
  // ink at 9; opening one again clears it.
  const Step steps[] = {
      {composing(100), "compose", 0},
      {composing(100), "compose", 0},   // nothing typed
      {composing(103), "writing", 6},   // two frames a key
      {composing(143), "writing", 18},  // ((6 + 12 − 1) mod 23) + 1
      {composing(143, 5), "writing", 18},
      {composing(143, 6), "writing", 20},  // only the caret moved: one step
      {composing(120, 6), "writing", 9},   // a counter that went back steps 6
      {MailSample{}, "", 9},
      {composing(120), "compose", 0},  // a new window starts over
  };
  for (const Step& s : steps) {
    // The time can stay fixed because no count is given, so neither an arrival nor a badge event
    // depends on it.
    state.update(target, std::nullopt, s.sample, 1);
    EXPECT_EQ(state.mode, s.mode);
    EXPECT_EQ(state.ink, s.ink);
  }
}

TEST(MailTileStateTest, ArrivalThenCheckingOrRest) {
  // The option changes the name of the checking mode and nothing else, so both runs expect the
  // same times.
  for (const bool glints : {false, true}) {
    MailOptions options;
    options.glints = glints;
    const MailActivityTiles::Target target = mailTarget(options);
    MailTileState state;
    // Mail is checking through the whole arrival, which shows that the arrival takes precedence
    // and that checking resumes after it.
    const MailSample checking{false, std::nullopt, std::nullopt, true};
    state.update(target, 3, checking, 10);
    EXPECT_EQ(state.mode, glints ? "glint" : "fetch");
    state.update(target, 4, checking, 11);
    EXPECT_EQ(state.mode, "arrival");
    EXPECT_EQ(state.start, 11);
    // The arrival started at 11, so this is 1.9 s in and still playing; the next poll, at 2.1 s,
    // is past its 2 s.
    state.update(target, 4, checking, 12.9);
    EXPECT_EQ(state.mode, "arrival");
    state.update(target, 4, checking, 13.1);
    EXPECT_EQ(state.mode, glints ? "glint" : "fetch");
    state.update(target, 4, MailSample{}, 14);
    EXPECT_EQ(state.mode, "");
  }
  // Without Mail options there is no mode at all.
  MailTileState state;
  // The sample has an open compose window, so the empty mode can come only from the missing
  // options.
  state.update(badgeTarget(BadgeEffect::fire), 3, composing(1), 1);
  EXPECT_EQ(state.mode, "");
}

TEST(MailTileStateTest, FrameTable) {
  MailOptions shorthand;
  shorthand.writingStyle = MailWritingStyle::shorthand;
  MailOptions midnight;
  midnight.theme = MailTheme::midnight;
  struct Case {
    const char* mode;
    MailOptions options;
    double elapsed;
    bool still;
    std::optional<MailFrameRequest> frame;
  };
  const auto request = [](const char* cycle, int index, std::optional<MailWritingStyle> writing = std::nullopt) {
    return std::optional<MailFrameRequest>(MailFrameRequest{cycle, index, writing});
  };
  // Arrival runs 120 frames in 2 s, so 0.5 s is frame 30 and 1.999 s is still 119. At 2 s it is
  // over and the midnight theme rests on frame 0. Fetch loops 24 frames in 1.4 s: 1.4 s is back at
  // 0, and 1.5 s is frame 25, which wraps to 1.
  const Case cases[] = {
      {"arrival", midnight, 0.5, false, request("arrival", 30)},
      {"arrival", midnight, 1.999, false, request("arrival", 119)},
      {"arrival", midnight, 2, false, request("arrival", 0)},
      {"arrival", {}, 2, false, std::nullopt},  // classic rests under Mail's own icon
      {"arrival", midnight, 0.5, true, request("arrival", 0)},
      {"compose", shorthand, 0.7, false, request("compose", 12, MailWritingStyle::shorthand)},
      {"compose", shorthand, 5, false, request("compose", 23, MailWritingStyle::shorthand)},
      {"compose", shorthand, 0.1, true, request("compose", 23, MailWritingStyle::shorthand)},
      {"writing", {}, 3, true, request("writing", 23)},
      {"fetch", {}, 1.4, false, request("fetch", 0)},
      {"fetch", {}, 1.5, false, request("fetch", 1)},
      {"glint", {}, 0.3, true, request("glint", 12)},
      {"", midnight, 0, false, request("arrival", 0)},
      {"", {}, 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.elapsed));
    MailTileState state;
    // Set directly instead of through update(), so `ink` stays 0 and the still "writing" case
    // shows that 23 does not come from it.
    state.mode = c.mode;
    EXPECT_EQ(state.baseFrame(mailTarget(c.options), c.elapsed, c.still), c.frame);
  }
}

TEST(MailTileStateTest, ReflectionSweepsOnceOverTheArrival) {
  MailTileState state;
  state.mode = "arrival";
  const MailActivityTiles::Target target = mailTarget();  // reflection 0.55
  // Halfway through the 2 s the sweep is at its peak, the full 0.55. At 0.5 s the squared sine of
  // a quarter of pi is one half, which gives 0.275.
  EXPECT_NEAR(state.highlight(target, 1, false), 0.55, 1e-9);
  EXPECT_NEAR(state.highlight(target, 0.5, false), 0.275, 1e-9);
  EXPECT_EQ(state.highlight(target, 1, true), 0);
  state.mode = "fetch";
  EXPECT_EQ(state.highlight(target, 1, false), 0);
}

// An increase-trigger effect shows only during its event, and its clock then runs from
// the tile's creation.
TEST(MailTileStateTest, EffectClockAndShownHeat) {
  const MailActivityTiles::Target target = badgeTarget(BadgeEffect::fire, true, BadgeTrigger::increase);
  MailTileState state;
  // Differs from the event time of 20, so the checks below can tell which of the two the clock
  // runs from.
  state.epoch = 5;
  state.update(target, 3, {}, 10);
  state.update(target, 5, {}, 20);
  EXPECT_NEAR(state.shownHeat(target.badge, 21.25), state.heat, 1e-12);
  // The event is 1.25 s old, which is 37.5 thirtieths of a second, rounded down to 37.
  EXPECT_NEAR(state.effectTime(target.badge, 21.25, false), 37.0 / 30, 1e-9);
  // No update has run since 20, so `heat` still holds the event's strength and the zero comes from
  // shownHeat's own check of the window.
  EXPECT_EQ(state.shownHeat(target.badge, 22.1), 0);
  // Past the window the clock counts from 5 instead of 20: 17.1 s, in whole thirtieths.
  EXPECT_NEAR(state.effectTime(target.badge, 22.1, false), std::floor((22.1 - 5) * 30) / 30, 1e-9);
  EXPECT_EQ(state.effectTime(target.badge, 21.2, true), 0.35);
  // Before any event a sustained effect runs from the tile's creation.
  MailTileState fresh;
  fresh.epoch = 5;
  // No event has happened, so the time since it is infinite and the clock falls back to the epoch:
  // 6 − 5 = 1.
  EXPECT_NEAR(fresh.effectTime(BadgeOptions{BadgeEffect::fire}, 6, false), 1, 1e-9);
}

}  // namespace
}  // namespace kd
