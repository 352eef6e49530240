/*
 * Holds the picker's rules as functions that keep no state: they parse and rewrite the favourites
 * string, filter and order the effects, and derive the next shader and its texts from the
 * arguments alone.
 */
#include "shaders/views/ShaderChoices.h"

#include "json/EnumCases.h"

#include <algorithm>

namespace kd {

std::set<std::string> favoriteShaderNames(const std::string& stored) {
  std::set<std::string> names;
  std::size_t start = 0;
  while (start <= stored.size()) {
    // Without a further "|", find gives npos, and the clamp to the size stops end + 1 from
    // wrapping to 0 and looping forever. "a||b" yields "a" at 0, an empty piece at 2 and "b" at 3,
    // then start is 5 and the loop ends.
    const std::size_t end = std::min(stored.find('|', start), stored.size());
    if (end > start) names.insert(stored.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string toggledFavoriteShader(const std::string& stored, const std::string& name) {
  std::set<std::string> names = favoriteShaderNames(stored);
  // erase returns 0 when the name was absent, so it is added: "c|a" toggled with "b" becomes
  // "a|b|c".
  if (!names.erase(name)) names.insert(name);
  std::string joined;
  for (const std::string& each : names) {
    if (!joined.empty()) joined += '|';
    joined += each;
  }
  return joined;
}

std::vector<ShaderEffect> availableShaderEffects(const LocalApp& app) {
  const std::optional<IconShader>& current = app.style.iconShader;
  const bool lenticular =
      app.finderFace || app.hasArtworkEdits() || (current && current->effect == ShaderEffect::lenticular);
  std::vector<ShaderEffect> effects;
  for (const EnumCase<ShaderEffect>& c : kShaderEffectCases)
    if (c.value != ShaderEffect::lenticular || lenticular) effects.push_back(c.value);
  return effects;
}

std::vector<std::optional<ShaderEffect>> shaderGridOrder(const std::vector<ShaderEffect>& available,
                                                         const std::set<std::string>& favorites) {
  auto favorite = [&](ShaderEffect effect) { return favorites.contains(std::string(rawValue(effect))); };
  std::vector<std::optional<ShaderEffect>> order;
  // Both passes keep the order of `available`: A, B, C with favourite C gives C, none, A, B. A
  // favourite that is not available gets no tile.
  for (ShaderEffect effect : available)
    if (favorite(effect)) order.emplace_back(effect);
  order.emplace_back(std::nullopt);
  for (ShaderEffect effect : available)
    if (!favorite(effect)) order.emplace_back(effect);
  return order;
}

std::optional<IconShader> chooseShader(const std::optional<IconShader>& current, std::optional<ShaderEffect> effect) {
  if (!effect) return std::nullopt;
  // After "None" there is no current shader, so the next effect starts from these defaults and not
  // from the earlier strength.
  IconShader chosen = current.value_or(IconShader{*effect, 1, ShaderMotion::automatic});
  chosen.effect = *effect;
  return chosen;
}

QString shaderMotionHint(const IconShader& shader) {
  const bool reacts = reactsToInteraction(shader.effect);
  if (shader.motion == ShaderMotion::interaction || (shader.motion == ShaderMotion::automatic && reacts))
    return QStringLiteral("Point to the Dock icon to animate it.");
  if (shader.motion == ShaderMotion::automatic)
    return QStringLiteral("On battery, icons move when you point to them in the Dock.");
  return {};
}

QString shaderTileLabel(std::optional<ShaderEffect> effect) {
  return effect ? QString::fromUtf8(rawValue(*effect)) : QStringLiteral("None");
}

}  // namespace kd
