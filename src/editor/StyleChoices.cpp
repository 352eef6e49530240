/*
 * Each edit works on its own copy of the style and returns it, so the caller's style is unchanged
 * until the result is stored. Fields that have to agree, such as a visibility rule and the older
 * setting beside it, are written in the same call. usageDirection is the reverse of
 * chooseUsageDirection and tells which tile a style stands for.
 */
#include "editor/StyleChoices.h"

namespace kd {

Style chooseUsageDirection(Style style, UsageDirection direction) {
  if (direction == UsageDirection::none) {
    style.hidesUsage = true;
    return style;
  }
  style.hidesUsage.reset();
  style.showsRemaining = direction == UsageDirection::remaining;
  return style;
}

UsageDirection usageDirection(const Style& style) {
  if (!style.showsUsage()) return UsageDirection::none;
  // Only an explicit true means remaining; a style that has made no choice reads as used.
  return style.showsRemaining == true ? UsageDirection::remaining : UsageDirection::used;
}

Style choosePercentageVisibility(Style style, UsageVisibility visibility) {
  style.percentageVisibility = visibility;
  style.hidePercentage = visibility == UsageVisibility::never;
  return style;
}

Style chooseResetVisibility(Style style, UsageVisibility visibility, Product product) {
  style.resetVisibility = visibility;
  if (visibility == UsageVisibility::never) {
    style.countdownMode = CountdownMode::off;
  } else if (style.countdownMode.value_or(CountdownMode::off) == CountdownMode::off) {
    // "Never" has overwritten the earlier form with off, so that form does not come back: the next
    // rule gives Cursor label and other products combined. A form that is neither unset nor off is
    // kept.
    style.countdownMode = product == Product::cursor ? CountdownMode::label : CountdownMode::combined;
  }
  return style;
}

Style chooseArtworkBlend(Style style, ArtworkBlend blend) {
  // The tint is read while the style still holds its old blend.
  style.artworkTint = style.selectedTint();
  style.artworkBlend = blend;
  return style;
}

Style chooseEmblemCorner(Style style, const std::string& corner) {
  style.emblemCorner = corner;
  style.emblemX.reset();
  style.emblemY.reset();
  return style;
}

Style withImportedArtwork(Style style, const QByteArray& png, const std::string& fileName) {
  style.libraryID.reset();
  style.customIcon = png;
  style.customIconName = fileName;
  style.artworkSource = ArtworkSource::custom;
  return style;
}

}  // namespace kd
