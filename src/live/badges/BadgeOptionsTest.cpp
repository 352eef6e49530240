/*
 * Checks the stored JSON form of the badge options and the two values worked out from them, the
 * strength for a count and the active trigger. The JSON tests fix the exact text and separate what
 * decoding forgives from what it rejects.
 */
#include "live/badges/BadgeOptions.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

#include <limits>

namespace kd {
namespace {

TEST(BadgeOptions, JsonWritesRequiredKeysAndSetOptionals) {
  const struct {
    BadgeOptions options;
    const char* text;
  } cases[] = {
      {BadgeOptions{}, R"({"effect":"Off","threshold":1})"},
      {BadgeOptions{BadgeEffect::drip, 5, false, BadgeTrigger::increase},
       R"({"effect":"Red Drip","threshold":5,"growsWithCount":false,"trigger":"On count increase"})"},
      {BadgeOptions{BadgeEffect::ripple, -3, true, std::nullopt},
       R"({"effect":"Ripple","threshold":-3,"growsWithCount":true})"},
  };
  // Each text is both the exact output and an input that must give the same options back. Unset
  // optionals leave no key, and the threshold -3 is stored as it is although strength() treats it
  // as 1.
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJsonText(c.options), c.text);
    EXPECT_EQ(decodeJsonText<BadgeOptions>(c.text), c.options) << c.text;
  }
}

// The unknown effect turns into `off` while the other members keep their values, the unknown key
// `x` is ignored, and null in an optional member reads as unset.
TEST(BadgeOptions, DecodingKeepsFilesWithEffectsOfLaterVersions) {
  const auto options = decodeJsonText<BadgeOptions>(
      R"({"effect":"Lightning","threshold":4,"growsWithCount":false,"trigger":"On count increase","x":1})");
  EXPECT_EQ(options, (BadgeOptions{BadgeEffect::off, 4, false, BadgeTrigger::increase}));
  EXPECT_EQ(decodeJsonText<BadgeOptions>(R"({"effect":"Sun","threshold":2,"growsWithCount":null,"trigger":null})"),
            (BadgeOptions{BadgeEffect::sun, 2}));
}

// Only the effect's label is forgiven: a trigger label that differs just in case is rejected, and
// so is a null in a required member.
TEST(BadgeOptions, DecodingRejectsMissingOrMistypedValues) {
  for (const char* text : {
           R"({"threshold":1})",
           R"({"effect":"Fire"})",
           R"({"effect":null,"threshold":1})",
           R"({"effect":"Fire","threshold":null})",
           R"({"effect":3,"threshold":1})",
           R"({"effect":"Fire","threshold":"1"})",
           R"({"effect":"Fire","threshold":1.5})",
           R"({"effect":"Fire","threshold":1,"growsWithCount":1})",
           R"({"effect":"Fire","threshold":1,"trigger":"on count increase"})",
           R"([])",
       }) {
    EXPECT_THROW(decodeJsonText<BadgeOptions>(text), JsonError) << text;
  }
}

// Thresholds 0 and -5 act as 1, and a count below the threshold stays at 0.28. For threshold 3 and
// count 5 the excess is 2, hence log10(2). The pair of kMax and kMin would overflow if subtracted
// as integers.
TEST(BadgeOptions, StrengthRisesFromTheThresholdAndCapsAtOne) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::int64_t threshold;
    std::optional<bool> grows;
    std::int64_t count;
    double strength;
  } cases[] = {
      {1, std::nullopt, 1, 0.28},
      {0, std::nullopt, 1, 0.28},
      {-5, std::nullopt, 1, 0.28},
      {3, std::nullopt, 0, 0.28},
      {3, true, 5, 0.28 + 0.48 * std::log10(2.0)},
      {1, std::nullopt, 11, 0.28 + 0.48 * std::log10(6.0)},
      {1, std::nullopt, 19, 0.76},
      {1, std::nullopt, 63, 1},
      {1, std::nullopt, kMax, 1},
      {kMax, std::nullopt, kMin, 0.28},
      {1, false, 0, 0.7},
      {1, false, 1, 0.7},
      {1, false, 10000, 0.7},
  };
  for (const auto& c : cases) {
    const BadgeOptions options{BadgeEffect::fire, c.threshold, c.grows};
    EXPECT_NEAR(options.strength(c.count), c.strength, 1e-12) << c.threshold << " " << c.count;
  }
}

TEST(BadgeOptions, ActiveTriggerDefaultsByEffect) {
  EXPECT_EQ(BadgeOptions{BadgeEffect::ripple}.activeTrigger(), BadgeTrigger::increase);
  EXPECT_EQ(BadgeOptions{BadgeEffect::fire}.activeTrigger(), BadgeTrigger::sustained);
  BadgeOptions picked{BadgeEffect::ripple};
  picked.trigger = BadgeTrigger::sustained;
  EXPECT_EQ(picked.activeTrigger(), BadgeTrigger::sustained);
  // The trigger is written because it was set, even though it now differs from ripple's default; a
  // default that merely applies is not stored.
  EXPECT_EQ(encodeJsonText(picked), R"({"effect":"Ripple","threshold":1,"trigger":"While at or above threshold"})");
}

}  // namespace
}  // namespace kd
