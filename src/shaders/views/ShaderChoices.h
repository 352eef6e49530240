// What the shader picker offers and how a choice changes the bound shader: pure rules,
// kept apart from the widgets so that tests call them with tables.
#pragma once

#include "records/LocalApp.h"
#include "shaders/IconShader.h"

#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kd {

// The stored favourites: the names between "|", empty pieces left out.
std::set<std::string> favoriteShaderNames(const std::string& stored);
// The stored favourites with `name` added, or removed when it was there: the names in
// ascending code-unit order joined by "|". Unknown names stay.
std::string toggledFavoriteShader(const std::string& stored, const std::string& name);

// The effects offered to `app`, in case order: Lenticular only when the app has a Finder
// face, artwork edits or already uses it.
std::vector<ShaderEffect> availableShaderEffects(const LocalApp& app);
// The tiles in grid order: the favourites, then the no-shader tile (none), then the rest.
std::vector<std::optional<ShaderEffect>> shaderGridOrder(const std::vector<ShaderEffect>& available,
                                                         const std::set<std::string>& favorites);

// The shader after choosing `effect` (none: no shader): an effect keeps the current
// strength and motion, or starts at strength 1, motion Automatic.
std::optional<IconShader> chooseShader(const std::optional<IconShader>& current, std::optional<ShaderEffect> effect);

// The line under the motion picker; empty for none.
QString shaderMotionHint(const IconShader& shader);

// A tile's label: the effect's stored name, or "None".
QString shaderTileLabel(std::optional<ShaderEffect> effect);

}  // namespace kd
