// The animated finishes an icon can carry. The raw value is both the label the user
// sees and the stored JSON value.
#pragma once

#include "json/EnumCases.h"

#include <optional>
#include <span>
#include <string_view>

namespace kd {

enum class ShaderEffect {
  gloss,
  brushedMetal,
  printPaper,
  chrome,
  glass,
  crt,
  vhs,
  foil,
  lenticular,
  classic,
  stainedGlass,
  marble,
  brass,
  wood,
  water,
  gold,
  stone,
  clouds,
  grass,
  embroidery,
  pins,
  flip,
  insert,
  lava,
  neon,
  paper,
  plastic,
  ceramic,
  leather,
  lightLeather,
  fire,
  lavaFlow,
  smoke,
  snow
};
constexpr EnumCase<ShaderEffect> kShaderEffectCases[] = {
    {ShaderEffect::gloss, "Gloss"},
    {ShaderEffect::brushedMetal, "Brushed Metal"},
    {ShaderEffect::printPaper, "Paper"},
    {ShaderEffect::chrome, "Chrome"},
    {ShaderEffect::glass, "Liquid Glass"},
    {ShaderEffect::crt, "CRT"},
    {ShaderEffect::vhs, "VHS"},
    {ShaderEffect::foil, "Holographic Foil"},
    {ShaderEffect::lenticular, "Lenticular"},
    {ShaderEffect::classic, "Classic Mac"},
    {ShaderEffect::stainedGlass, "Stained Glass"},
    {ShaderEffect::marble, "Carved Marble"},
    {ShaderEffect::brass, "Brass"},
    {ShaderEffect::wood, "Wood Inlay"},
    {ShaderEffect::water, "Water"},
    {ShaderEffect::gold, "Gold"},
    {ShaderEffect::stone, "Stone"},
    {ShaderEffect::clouds, "Clouds"},
    {ShaderEffect::grass, "Grass"},
    {ShaderEffect::embroidery, "Embroidery"},
    {ShaderEffect::pins, "Pin Art"},
    {ShaderEffect::flip, "Flip-dot"},
    {ShaderEffect::insert, "Pinball Insert"},
    {ShaderEffect::lava, "Lava Lamp"},
    {ShaderEffect::neon, "Neon Sign"},
    {ShaderEffect::paper, "Cut Paper"},
    {ShaderEffect::plastic, "Molded Plastic"},
    {ShaderEffect::ceramic, "Glazed Ceramic"},
    {ShaderEffect::leather, "Tooled Leather"},
    {ShaderEffect::lightLeather, "Light Leather"},
    {ShaderEffect::fire, "Fire"},
    {ShaderEffect::lavaFlow, "Lava"},
    {ShaderEffect::smoke, "Smoke"},
    {ShaderEffect::snow, "Snow"},
};
constexpr std::span<const EnumCase<ShaderEffect>> enumCases(ShaderEffect) { return kShaderEffectCases; }

// The number the GPU program selects the finish by. It is not the case's position:
// the first three finishes were added last, and 25 is not used.
float index(ShaderEffect effect);

// The finish needs the roof-line texture (the top edge of the artwork's silhouette).
bool usesRoof(ShaderEffect effect);
// The finish keeps advancing its own time while the user interacts.
bool flowsWhileInteracting(ShaderEffect effect);
// The finish needs the grain-direction map of the artwork.
bool usesGrainDirection(ShaderEffect effect);
// The finish responds to the pointer; the others simply run on elapsed time.
bool reactsToInteraction(ShaderEffect effect);

// A bundled picture bound as the finish's material.
struct MaterialTexture {
  std::string_view name;
  std::string_view extension;
  bool operator==(const MaterialTexture&) const = default;
};
// The finish's material picture; none when the icon's own picture is bound instead.
std::optional<MaterialTexture> materialTexture(ShaderEffect effect);

}  // namespace kd
