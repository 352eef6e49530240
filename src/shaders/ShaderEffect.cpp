/*
 * Answers per finish what the renderer needs to know: its GPU number, the extra maps or picture to
 * bind, and how it takes interaction.
 */
#include "shaders/ShaderEffect.h"

namespace kd {

float index(ShaderEffect effect) {
  // The enum order matters here. Positions 0 to 2 become 33 to 35, chrome at 3 becomes 1 and
  // plastic at 26 becomes 24; ceramic at 27 becomes 26, which leaves 25 out. A case inserted in
  // the middle would shift the numbers after it.
  const int position = static_cast<int>(effect);
  if (position <= static_cast<int>(ShaderEffect::printPaper)) return static_cast<float>(33 + position);
  if (position <= static_cast<int>(ShaderEffect::plastic)) return static_cast<float>(position - 2);
  return static_cast<float>(position - 1);
}

bool usesRoof(ShaderEffect effect) {
  return effect == ShaderEffect::fire || effect == ShaderEffect::smoke || effect == ShaderEffect::snow;
}

bool flowsWhileInteracting(ShaderEffect effect) { return usesRoof(effect) || effect == ShaderEffect::lavaFlow; }

bool usesGrainDirection(ShaderEffect effect) {
  return effect == ShaderEffect::wood || effect == ShaderEffect::embroidery;
}

// A new finish counts as reacting unless it is listed here.
bool reactsToInteraction(ShaderEffect effect) {
  switch (effect) {
    case ShaderEffect::chrome:
    case ShaderEffect::glass:
    case ShaderEffect::crt:
    case ShaderEffect::vhs:
    case ShaderEffect::lava:
      return false;
    default:
      return true;
  }
}

std::optional<MaterialTexture> materialTexture(ShaderEffect effect) {
  switch (effect) {
    case ShaderEffect::wood:
      return MaterialTexture{"Veneer", "jpg"};
    case ShaderEffect::stone:
      return MaterialTexture{"RockFace", "jpg"};
    case ShaderEffect::grass:
      return MaterialTexture{"Meadow", "jpg"};
    case ShaderEffect::leather:
    case ShaderEffect::lightLeather:
      return MaterialTexture{"Hide", "png"};
    default:
      return std::nullopt;
  }
}

}  // namespace kd
