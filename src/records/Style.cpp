/*
 * Turns a style's stored fields, many of them optional, into the effective values that drawing
 * needs, and maps the style to and from JSON through one field table. The derived members build on
 * each other: the water depends on usage being shown, the liquid colour on the darkness, and the
 * treatment on whether there is a tint. Where an older and a newer field describe the same thing,
 * the newer one wins once it is set. Apart from the two setters, nothing here changes a style.
 */
#include "records/Style.h"

#include "json/FieldTable.h"

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

// Both encoding and decoding walk this one table, so a member left out of it would be neither
// written nor read, although the style's equality would still compare it.
constexpr std::tuple kStyleFields{KD_FIELD(Style, percentageBackground),
                                  KD_FIELD(Style, countdownBackground),
                                  KD_FIELD(Style, sharedBackground),
                                  KD_FIELD(Style, r),
                                  KD_FIELD(Style, g),
                                  KD_FIELD(Style, b),
                                  KD_FIELD(Style, opacity),
                                  KD_FIELD(Style, size),
                                  KD_FIELD(Style, font),
                                  KD_FIELD(Style, corner),
                                  KD_FIELD(Style, thinkingAnimation),
                                  KD_FIELD(Style, thinkingTint),
                                  KD_FIELD(Style, hidesUsage),
                                  KD_FIELD(Style, showsRemaining),
                                  KD_FIELD(Style, fillEdge),
                                  KD_FIELD(Style, emblemX),
                                  KD_FIELD(Style, emblemY),
                                  KD_FIELD(Style, hue),
                                  KD_FIELD(Style, countdownBanner),
                                  KD_FIELD(Style, countdownMode),
                                  KD_FIELD(Style, countdownPosition),
                                  KD_FIELD(Style, countdownSize),
                                  KD_FIELD(Style, countdownFont),
                                  KD_FIELD(Style, countdownTint),
                                  KD_FIELD(Style, percentageVisibility),
                                  KD_FIELD(Style, resetVisibility),
                                  KD_FIELD(Style, percentageThreshold),
                                  KD_FIELD(Style, resetThresholdHours),
                                  KD_FIELD(Style, hidePercentage),
                                  KD_FIELD(Style, usageEnd),
                                  KD_FIELD(Style, usageDirection),
                                  KD_FIELD(Style, usageBlend),
                                  KD_FIELD(Style, waterEnabled),
                                  KD_FIELD(Style, waterFollowsTilt),
                                  KD_FIELD(Style, waterColor),
                                  KD_FIELD(Style, waterRefraction),
                                  KD_FIELD(Style, deepWater),
                                  KD_FIELD(Style, waterDarkness),
                                  KD_FIELD(Style, artworkSource),
                                  KD_FIELD(Style, artworkTint),
                                  KD_FIELD(Style, artworkBlend),
                                  KD_FIELD(Style, tintEnabled),
                                  KD_FIELD(Style, libraryID),
                                  KD_FIELD(Style, customIcon),
                                  KD_FIELD(Style, customIconName),
                                  KD_FIELD(Style, dressUp),
                                  KD_FIELD(Style, iconShader),
                                  KD_FIELD(Style, treatment),
                                  KD_FIELD(Style, emblemShadow),
                                  KD_FIELD(Style, shadowOpacity),
                                  KD_FIELD(Style, emblem),
                                  KD_FIELD(Style, emblemCorner),
                                  KD_FIELD(Style, emblemSize)};

// The water colour used while none is chosen. The base and the darkened colour both start from it,
// so they stay in step.
constexpr GradientStop kWater{0.04, 0.63, 0.90};

}  // namespace

// Other products keep the default colours of the struct; only Claude gets its own colour and a
// denser fill.
Style Style::initial(Product product) {
  Style style;
  style.hidesUsage = true;
  if (product == Product::claude) {
    style.r = 0.55;
    style.g = 0.17;
    style.b = 0.045;
    style.opacity = 0.77;
  }
  return style;
}

QColor Style::color() const { return GradientStop{r, g, b}.color(); }

// Comparing with true makes an unset field count as shown; only an explicit true hides the usage.
bool Style::showsUsage() const { return hidesUsage != true; }

// Hidden usage also hides the water, even with waterEnabled on. An unset waterEnabled means no
// water.
bool Style::usesWater() const { return showsUsage() && waterEnabled == true; }

// With showsRemaining on, 30 used shows as 70. Nothing is clamped, so 110 used would show as -10.
double Style::displayedPercent(double used) const { return showsRemaining == true ? 100 - used : used; }

AnimationTint Style::tint() const { return thinkingTint.value_or(AnimationTint{}); }

ThinkingAnimation Style::animation(std::optional<Product> product) const {
  const ThinkingAnimation stored = thinkingAnimation.value_or(ThinkingAnimation::sweep);
  if (stored != ThinkingAnimation::legacyTracer) return stored;
  // The stored legacy value is left alone and translated at each call. An absent product takes the
  // classic tracer.
  return product == Product::chat ? ThinkingAnimation::continuous : ThinkingAnimation::tracer;
}

ArtworkSource Style::source() const {
  if (artworkSource) return *artworkSource;
  return customIcon ? ArtworkSource::custom : ArtworkSource::original;
}

bool Style::hasTint() const {
  // An explicit false wins over a stored tint or hue, so tinting can be switched off without
  // losing either.
  if (tintEnabled) return *tintEnabled;
  // A hue that is not a number counts as a shift.
  return artworkTint || (hue && !(*hue == 0));
}

// Tries the explicit tint, then a colour made from the hue shift, then a fixed blue. The blue also
// serves a style whose tintEnabled is on with neither a tint nor a shift.
AnimationTint Style::selectedTint() const {
  if (artworkTint) return *artworkTint;
  if (hue && !(*hue == 0)) {
    // The hue is a shift around the colour circle, so turns beyond one wrap.
    double fraction = (*hue + 180) / 360;
    // Taking the floor off keeps the fraction within one turn for negative values too. A hue of 40
    // gives 220/360, or 220 degrees; 200 gives 380/360, which wraps to 20 degrees; -270 gives
    // -0.25, which becomes 0.75.
    fraction -= std::floor(fraction);
    // A hue that is NaN or infinite gets past the test for 0 and ends up as NaN here, so it falls
    // through to the fixed blue.
    if (std::isfinite(fraction)) {
      const QColor c = QColor::fromHsvF(static_cast<float>(fraction), 0.86f, 1.0f).toRgb();
      return AnimationTint{c.redF(), c.greenF(), c.blueF()};
    }
  }
  return AnimationTint{0.38, 0.65, 1.0};
}

double Style::liquidDarkness() const {
  // NaN needs its own check because std::clamp would hand it back unchanged. Any stored darkness,
  // even 0, overrides the older deepWater switch.
  if (waterDarkness) return std::isnan(*waterDarkness) ? 0 : std::clamp(*waterDarkness, 0.0, 1.0);
  return deepWater == true ? 0.55 : 0;
}

QColor Style::liquidBaseColor() const { return waterColor.value_or(kWater).color(); }

QColor Style::liquidColor() const {
  const GradientStop base = waterColor.value_or(kWater);
  const double d = liquidDarkness();
  // Mixes each channel with a darker version of itself: d = 0 leaves it unchanged, d = 1 gives c *
  // (0.47c + 0.24). Weak channels lose proportionally more, which deepens the colour as it
  // darkens. At d = 0.55 the default blue of 0.90 becomes about 0.73, while its red of 0.04
  // becomes about 0.024.
  auto darken = [d](double c) { return c * ((0.47 * c + 0.24) * d + (1 - d)); };
  return GradientStop{darken(base.red), darken(base.green), darken(base.blue)}.color();
}

AnimationTint Style::usagePaint() const { return AnimationTint{r, g, b, usageEnd, usageDirection}; }

// The end colour and direction are copied even when unset, so setting a plain paint also clears an
// earlier gradient.
void Style::setUsagePaint(const AnimationTint& paint) {
  r = paint.red;
  g = paint.green;
  b = paint.blue;
  usageEnd = paint.end;
  usageDirection = paint.gradientDirection;
}

ArtworkTreatment Style::currentTreatment() const {
  if (treatment) return *treatment;
  // The derived treatment is returned but not stored, so it keeps following the tint fields until
  // one is set.
  return ArtworkTreatment{hasTint() ? ArtworkColorMode::tint : ArtworkColorMode::original};
}

void Style::setCurrentTreatment(const ArtworkTreatment& value) { treatment = value; }

void encodeJson(JsonWriter& w, const Style& v) { encodeFields(w, v, kStyleFields); }
void decodeJson(const JsonValue& j, Style& v, DecodeContext& context) { decodeFields(j, v, context, kStyleFields); }

}  // namespace kd
