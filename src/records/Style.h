// Style: the per-icon configuration (usage badges, usage and water fill, base-artwork
// source with hue shift, tint and colour treatment, shader finish, decorations and
// emblem). Every optional field starts unset; the derived members below turn unset
// fields into effective values. Renderers read a style and never change it.
#pragma once

#include "artwork/records/ArtworkTreatment.h"
#include "artwork/records/BadgeFonts.h"
#include "artwork/records/Paints.h"
#include "artwork/records/UsageDisplay.h"
#include "decorations/DressUp.h"
#include "json/JsonFwd.h"
#include "live/ai/product/Product.h"
#include "live/ai/product/ThinkingAnimation.h"
#include "records/ArtworkSource.h"
#include "records/EmblemShadow.h"
#include "shaders/IconShader.h"

#include <QByteArray>
#include <QColor>

#include <optional>
#include <string>

namespace kd {

struct Style {
  // Plates behind the percentage, the countdown, and both drawn together as a banner;
  // unset: the presets of BadgeBackground.
  std::optional<BadgeBackground> percentageBackground;
  std::optional<BadgeBackground> countdownBackground;
  std::optional<BadgeBackground> sharedBackground;
  // The usage colour and the opacity of the usage fill.
  double r = 0.15;
  double g = 0.16;
  double b = 0.19;
  double opacity = 0.62;
  double size = 40;  // font size of the percentage label, points
  std::string font{BadgeFonts::defaultName};
  std::string corner = "Bottom left";
  std::optional<ThinkingAnimation> thinkingAnimation;
  std::optional<AnimationTint> thinkingTint;
  std::optional<bool> hidesUsage;
  std::optional<bool> showsRemaining;
  std::optional<bool> fillEdge;
  std::optional<double> emblemX;
  std::optional<double> emblemY;
  std::optional<double> hue;  // degrees of hue shift of the base artwork
  std::optional<bool> countdownBanner;
  std::optional<CountdownMode> countdownMode;
  std::optional<std::string> countdownPosition;  // unset: "Top right"
  std::optional<double> countdownSize;           // unset: 32
  std::optional<std::string> countdownFont;      // unset: the default badge font
  std::optional<AnimationTint> countdownTint;    // unset: white
  std::optional<UsageVisibility> percentageVisibility;
  std::optional<UsageVisibility> resetVisibility;
  std::optional<double> percentageThreshold;  // unset: 80
  std::optional<double> resetThresholdHours;  // unset: 24
  std::optional<bool> hidePercentage;         // older switch, read while percentageVisibility is unset
  std::optional<GradientStop> usageEnd;
  std::optional<GradientDirection> usageDirection;
  std::optional<ArtworkBlend> usageBlend;
  std::optional<bool> waterEnabled;
  std::optional<bool> waterFollowsTilt;  // unset: on
  std::optional<GradientStop> waterColor;
  std::optional<double> waterRefraction;  // unset: 1
  std::optional<bool> deepWater;          // older switch, read while waterDarkness is unset
  std::optional<double> waterDarkness;
  std::optional<ArtworkSource> artworkSource;
  std::optional<AnimationTint> artworkTint;
  std::optional<ArtworkBlend> artworkBlend;
  std::optional<bool> tintEnabled;
  std::optional<std::string> libraryID;
  std::optional<QByteArray> customIcon;  // PNG
  std::optional<std::string> customIconName;
  std::optional<DressUp> dressUp;
  std::optional<IconShader> iconShader;
  std::optional<ArtworkTreatment> treatment;
  std::optional<EmblemShadow> emblemShadow;
  std::optional<double> shadowOpacity;  // unset: 0.55
  std::optional<QByteArray> emblem;     // PNG
  std::string emblemCorner = "Bottom right";
  double emblemSize = 65;  // side of the emblem's box, points

  // The first style of a new AI live profile: usage hidden, and Claude's own colours.
  static Style initial(Product product);

  // The usage colour in sRGB, alpha 1 (the fill's opacity is not part of it).
  QColor color() const;
  bool showsUsage() const;
  bool usesWater() const;
  // The percentage to show for `used`: the remainder when showsRemaining is on.
  double displayedPercent(double used) const;
  // The thinking paint: thinkingTint, else white.
  AnimationTint tint() const;
  // The animation drawn for a product: sweep when unset; the legacy glyph tracer is
  // the continuous tracer for chat and the classic tracer otherwise.
  ThinkingAnimation animation(std::optional<Product> product) const;
  // The artwork shown: artworkSource, else custom when a custom icon is present.
  ArtworkSource source() const;
  // Whether the artwork is tinted: tintEnabled, else whether a tint or a hue shift
  // other than 0 is set.
  bool hasTint() const;
  // The tint the tint controls show and the artwork tint uses.
  AnimationTint selectedTint() const;
  // Darkness of the water, 0…1.
  double liquidDarkness() const;
  QColor liquidBaseColor() const;
  // The water colour renderers paint: the base colour darkened by liquidDarkness.
  QColor liquidColor() const;

  // The usage fill as a paint; setting it leaves opacity alone.
  AnimationTint usagePaint() const;
  void setUsagePaint(const AnimationTint& paint);
  // The colour treatment: treatment, else one derived from hasTint. Setting always
  // stores it, so from then on the tint fields no longer decide the mode.
  ArtworkTreatment currentTreatment() const;
  void setCurrentTreatment(const ArtworkTreatment& value);

  bool operator==(const Style&) const = default;
};

void encodeJson(JsonWriter& w, const Style& v);
void decodeJson(const JsonValue& j, Style& v, DecodeContext& context);

}  // namespace kd
