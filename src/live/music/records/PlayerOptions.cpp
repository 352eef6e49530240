/*
 * Turns stored options into values ready for drawing and moves them to and from JSON. A derived
 * member takes the newer field if present, then an older one where there is one, then a default.
 * Lengths are clamped on reading, so the stored number stays as it was.
 */
#include "live/music/records/PlayerOptions.h"

#include "artwork/records/BadgeFonts.h"
#include "json/JsonCodec.h"

#include <algorithm>

namespace kd {

// Boost.Describe sees only the members listed here, so a field added to the struct needs an entry
// to be visible to code that walks the description.
BOOST_DESCRIBE_STRUCT(PlayerOptions, (),
                      (enabled, progress, time, albumArtwork, keepPaused, clock, clockCorner, clockSize, clockFont,
                       clockPaint, progressStyle, progressThickness, progressPadding, barSideInset, barBottomInset,
                       progressPaint, progressAppearance, trackAppearance, timeAppearance, plateAppearance, template_))

namespace {

// Raises to `low` first, then lowers to `high`.
double clamped(double value, double low, double high) { return std::min(std::max(value, low), high); }

BadgeBackground ink(const AnimationTint& tint, double opacity) { return BadgeBackground{tint, opacity, std::nullopt}; }

const AnimationTint kBlack{0, 0, 0};

}  // namespace

ProgressStyle PlayerOptions::indicator() const {
  return progressStyle.value_or(progress ? ProgressStyle::edge : ProgressStyle::hidden);
}

PlayerTime PlayerOptions::timeMode() const { return clock.value_or(time ? PlayerTime::elapsed : PlayerTime::hidden); }

// A stored 0 gives 1 and a stored 20 gives 12.
double PlayerOptions::thickness() const { return clamped(progressThickness.value_or(4), 1, 12); }
double PlayerOptions::padding() const { return clamped(progressPadding.value_or(2), 0, 24); }
double PlayerOptions::sideInset() const { return clamped(barSideInset.value_or(12), 0, 48); }

double PlayerOptions::bottomInset() const {
  // A stored progressPadding of 30 gives 30 here but 24 from padding(), as the limits differ.
  return clamped(barBottomInset.value_or(progressPadding.value_or(16)), 0, 48);
}

std::string PlayerOptions::timeFont() const {
  if (clockFont && !clockFont->empty()) return *clockFont;
  return std::string(BadgeFonts::defaultName);
}

BadgeBackground PlayerOptions::progressInk() const {
  // progressAppearance brings its own opacity; an older progressPaint is used at opacity 1.
  return progressAppearance.value_or(ink(progressPaint.value_or(AnimationTint{}), 1));
}
BadgeBackground PlayerOptions::trackInk() const { return trackAppearance.value_or(ink(kBlack, 0.55)); }
BadgeBackground PlayerOptions::timeInk() const {
  return timeAppearance.value_or(ink(clockPaint.value_or(AnimationTint{}), 1));
}
BadgeBackground PlayerOptions::plateInk() const { return plateAppearance.value_or(ink(kBlack, 0.7)); }

void encodeJson(JsonWriter& w, const PlayerOptions& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, PlayerOptions& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
