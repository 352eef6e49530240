// The share card's choices: its backdrop, its shape and its brand mark, each with the
// label shown in pickers and stored, and what each choice draws.
#pragma once

#include "artwork/records/Paints.h"
#include "json/EnumCases.h"

#include <QColor>
#include <QSizeF>

#include <array>

namespace kd::sharing {

enum class CardBackdrop { dark, light, twilight, sunrise, fern, custom };
constexpr EnumCase<CardBackdrop> kCardBackdropCases[] = {
    {CardBackdrop::dark, "Dark"},       {CardBackdrop::light, "White"}, {CardBackdrop::twilight, "Twilight"},
    {CardBackdrop::sunrise, "Apricot"}, {CardBackdrop::fern, "Fern"},   {CardBackdrop::custom, "Custom"},
};
constexpr std::span<const EnumCase<CardBackdrop>> enumCases(CardBackdrop) { return kCardBackdropCases; }

enum class CreationAspect { square, portrait, story, wide };
constexpr EnumCase<CreationAspect> kCreationAspectCases[] = {
    {CreationAspect::square, "Square"},
    {CreationAspect::portrait, "Portrait"},
    {CreationAspect::story, "Story"},
    {CreationAspect::wide, "Wide"},
};
constexpr std::span<const EnumCase<CreationAspect>> enumCases(CreationAspect) { return kCreationAspectCases; }

enum class CreationBrand { none, wordmark, icon, glyph, lockup };
constexpr EnumCase<CreationBrand> kCreationBrandCases[] = {
    {CreationBrand::none, "None"},   {CreationBrand::wordmark, "Wordmark"},       {CreationBrand::icon, "App icon"},
    {CreationBrand::glyph, "Glyph"}, {CreationBrand::lockup, "Glyph + wordmark"},
};
constexpr std::span<const EnumCase<CreationBrand>> enumCases(CreationBrand) { return kCreationBrandCases; }

// The backdrop's two gradient colours, first to second; "Custom" takes the tint's.
std::array<QColor, 2> colors(CardBackdrop backdrop, const AnimationTint& tint);
// Where the backdrop's gradient runs: the tint's direction for "Custom", else diagonal.
GradientDirection gradientDirection(CardBackdrop backdrop, const AnimationTint& tint);
// The colour of the brand mark and the arrows: translucent black on "White", translucent
// white on every other backdrop.
QColor markColor(CardBackdrop backdrop);
// The card's size in points at design scale.
QSizeF designSize(CreationAspect aspect);

}  // namespace kd::sharing
