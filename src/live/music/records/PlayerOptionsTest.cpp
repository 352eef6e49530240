/*
 * Pins down how player settings are stored as JSON and what the settings object answers when a
 * choice is missing, out of range or held only in an older field. The first three tests go through
 * encodeJsonText and decodeJsonText, covering defaults, a full round trip and rejected input. The
 * others set fields directly and read the effective values back through the accessors, so they
 * show that fallbacks and clamping happen on reading while the stored fields keep what was
 * written.
 */
#include "live/music/records/PlayerOptions.h"

#include "json/JsonFile.h"
#include "live/music/records/MusicPlayer.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

constexpr const char* kDefaultText = R"({"enabled":false,"progress":true,"time":false,"template":"Album cover"})";

TEST(PlayerOptions, DefaultsWriteTheFourRequiredKeys) {
  // Settings that were never chosen leave no key behind, so a default object writes just these
  // four.
  EXPECT_EQ(encodeJsonText(PlayerOptions{}), kDefaultText);
  // Reading is more lenient: the unknown key "later" is skipped, and a null "clock" counts as not
  // set, so the result still equals the defaults.
  EXPECT_EQ(decodeJsonText<PlayerOptions>(R"({"enabled": false, "progress": true, "time": false,)"
                                          R"( "template": "Album cover", "later": {"x": 1}, "clock": null})"),
            PlayerOptions{});
}

TEST(PlayerOptions, EveryFieldRoundTrips) {
  PlayerOptions options;
  options.enabled = true;
  options.albumArtwork = false;
  options.keepPaused = true;
  options.clock = PlayerTime::remaining;
  options.clockCorner = PlayerTimeCorner::upperRight;
  options.clockSize = 100;
  options.clockFont = "Menlo";
  options.clockPaint = AnimationTint{0.5, 0.5, 0.5};
  options.progressStyle = ProgressStyle::both;
  // A thickness of -1 lies below the range that thickness() returns, yet it has to survive the
  // round trip, because clamping must not leak into the stored value.
  options.progressThickness = -1;
  options.progressPadding = 3.5;
  options.barSideInset = 7;
  options.barBottomInset = 9;
  options.progressPaint = AnimationTint{1, 0, 0, GradientStop{0, 0, 1}, GradientDirection::down};
  options.progressAppearance = BadgeBackground{AnimationTint{0, 1, 0}, 0.5, ArtworkBlend::screen};
  options.trackAppearance = BadgeBackground{};
  options.timeAppearance = BadgeBackground{AnimationTint{0.2, 0.2, 0.2}, 1, std::nullopt};
  options.plateAppearance = BadgeBackground{AnimationTint{}, 0, ArtworkBlend::multiply};
  options.template_ = CoverTemplate::turntable;
  const std::string text = encodeJsonText(options);
  // Checks the stored spellings, the key order and that a whole number is written as 100 without a
  // decimal part. The names on disk differ from the enumerators, so renaming an enumerator must
  // not change them.
  EXPECT_NE(text.find(R"("clock":"Remaining","clockCorner":"Top right","clockSize":100,)"), std::string::npos);
  EXPECT_TRUE(text.ends_with(R"("template":"Spinning record"})")) << text;
  EXPECT_EQ(decodeJsonText<PlayerOptions>(text), options);
}

// Each text has a single defect: a required key is missing, a choice is spelled in another case,
// or a value has the wrong JSON type. None may be repaired quietly; the string "26" is not taken
// as a number, nor "yes" as true.
TEST(PlayerOptions, DecodingRejectsMissingRequiredKeysAndOtherSpellings) {
  for (const char* text : {
           R"({"enabled":false,"progress":true,"time":false})",
           R"({"progress":true,"time":false,"template":"Album cover"})",
           R"({"enabled":false,"progress":true,"time":false,"template":"album cover"})",
           R"({"enabled":false,"progress":true,"time":false,"template":"Album cover","clock":"elapsed"})",
           R"({"enabled":false,"progress":true,"time":false,"template":"Album cover","clockSize":"26"})",
           R"({"enabled":false,"progress":"yes","time":false,"template":"Album cover"})",
       }) {
    EXPECT_THROW(decodeJsonText<PlayerOptions>(text), JsonError) << text;
  }
}

// Each row holds four inputs and then the four expected readings. Thickness stays within 1 to 12,
// padding within 0 to 24 and both insets within 0 to 48. An unset bottom inset follows the padding
// as written, before padding's own limit: padding 30 reads back as 24 but gives a bottom inset of
// 30, and 100 gives 48. With neither set it is 16.
TEST(PlayerOptions, LengthsFallBackAndClamp) {
  const struct {
    std::optional<double> thickness, padding, sideInset, bottomInset;
    double expectThickness, expectPadding, expectSide, expectBottom;
  } cases[] = {
      {{}, {}, {}, {}, 4, 2, 12, 16},  {0.5, 30, -3, {}, 1, 24, 0, 30},  {20, -5, 60, {}, 12, 0, 48, 0},
      {{}, 10, {}, 60, 4, 10, 12, 48}, {{}, 100, {}, {}, 4, 24, 12, 48}, {{}, {}, {}, -1, 4, 2, 12, 0},
  };
  for (const auto& c : cases) {
    PlayerOptions options;
    options.progressThickness = c.thickness;
    options.progressPadding = c.padding;
    options.barSideInset = c.sideInset;
    options.barBottomInset = c.bottomInset;
    EXPECT_EQ(options.thickness(), c.expectThickness);
    EXPECT_EQ(options.padding(), c.expectPadding);
    EXPECT_EQ(options.sideInset(), c.expectSide);
    EXPECT_EQ(options.bottomInset(), c.expectBottom);
  }
}

// The steps build on one object, so their order matters. The progress and time switches decide
// only while progressStyle and clock are unset; a written `hidden` then wins even though the older
// switch is still true.
TEST(PlayerOptions, OlderSwitchesCountOnlyWithoutTheNewerChoices) {
  PlayerOptions options;
  options.progress = false;
  EXPECT_EQ(options.indicator(), ProgressStyle::hidden);
  options.progress = true;
  EXPECT_EQ(options.indicator(), ProgressStyle::edge);
  options.progressStyle = ProgressStyle::hidden;
  EXPECT_EQ(options.indicator(), ProgressStyle::hidden);

  EXPECT_EQ(options.timeMode(), PlayerTime::hidden);
  options.time = true;
  EXPECT_EQ(options.timeMode(), PlayerTime::elapsed);
  options.clock = PlayerTime::hidden;
  EXPECT_EQ(options.timeMode(), PlayerTime::hidden);

  EXPECT_EQ(options.timeFont(), "SF Rounded");
  options.clockFont = "";
  EXPECT_EQ(options.timeFont(), "SF Rounded");
  options.clockFont = "Menlo";
  EXPECT_EQ(options.timeFont(), "Menlo");
}

TEST(PlayerOptions, InksFallBackToOlderPaintsUntilWritten) {
  const AnimationTint white;
  const AnimationTint black{0, 0, 0};
  PlayerOptions options;
  EXPECT_EQ(options.progressInk(), (BadgeBackground{white, 1, std::nullopt}));
  EXPECT_EQ(options.trackInk(), (BadgeBackground{black, 0.55, std::nullopt}));
  EXPECT_EQ(options.timeInk(), (BadgeBackground{white, 1, std::nullopt}));
  EXPECT_EQ(options.plateInk(), (BadgeBackground{black, 0.7, std::nullopt}));

  const AnimationTint red{1, 0, 0};
  options.progressPaint = red;
  options.clockPaint = red;
  // An older paint supplies only the tint; the opacity stays 1 and no blend is set.
  EXPECT_EQ(options.progressInk(), (BadgeBackground{red, 1, std::nullopt}));
  EXPECT_EQ(options.timeInk(), (BadgeBackground{red, 1, std::nullopt}));

  const BadgeBackground written{AnimationTint{0, 0, 1}, 0.3, ArtworkBlend::overlay};
  options.setTrackInk(written);
  // clockPaint was set to red above, yet the time ink must now read back as written, so the newer
  // value takes precedence.
  options.setTimeInk(written);
  EXPECT_EQ(options.trackInk(), written);
  EXPECT_EQ(options.trackAppearance, written);
  EXPECT_EQ(options.timeInk(), written);
}

TEST(PlayerOptions, ChoiceTables) {
  for (CoverTemplate t : allCases<CoverTemplate>()) {
    // Ties the rotating templates to their stored names, so a template added later fails here if
    // it rotates without being listed.
    EXPECT_EQ(rotates(t), rawValue(t) == "Prismatic CD" || rawValue(t) == "Spinning record") << rawValue(t);
  }
  for (ProgressStyle s : allCases<ProgressStyle>()) {
    // Only `both` may answer yes to the two questions together; every other style must lack the
    // edge, the bar or both.
    EXPECT_EQ(hasEdge(s) && hasBar(s), s == ProgressStyle::both);
  }
  EXPECT_EQ(title(MusicPlayer::spotify), "Spotify");
  EXPECT_EQ(title(MusicPlayer::music), "Apple Music");
}

}  // namespace
}  // namespace kd
