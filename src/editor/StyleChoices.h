// The edits that the inspector's choice tiles and pickers make to a style, as pure
// functions: each takes the style as the store has it now and returns the whole style
// to store. One function per choice keeps the saved keys in one place.
#pragma once

#include "live/ai/product/Product.h"
#include "records/Style.h"

#include <QByteArray>

#include <string>

namespace kd {

enum class UsageDirection { none, used, remaining };

// The usage tiles: "None" hides the fill and keeps the direction for later; "Used" and
// "Remaining" show it (hidesUsage removed, not stored as false).
Style chooseUsageDirection(Style style, UsageDirection direction);
UsageDirection usageDirection(const Style& style);

// The percentage's "Show" picker: the rule, and the older switch that readers of the
// older field still follow.
Style choosePercentageVisibility(Style style, UsageVisibility visibility);
// The reset countdown's "Show" picker: "Never" switches the countdown off; any other
// rule gives a style without a form the product's own form.
Style chooseResetVisibility(Style style, UsageVisibility visibility, Product product);

// The artwork blend picker: the tint on screen becomes the stored one with the blend.
Style chooseArtworkBlend(Style style, ArtworkBlend blend);
// A corner pick of the emblem drops the free position.
Style chooseEmblemCorner(Style style, const std::string& corner);

// An artwork file read from `fileName`: custom artwork, no longer a library icon.
Style withImportedArtwork(Style style, const QByteArray& png, const std::string& fileName);

}  // namespace kd
