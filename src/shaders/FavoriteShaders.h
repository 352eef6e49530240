// The shader picker's favourites: the names of the favourite shaders joined by "|".
#pragma once

#include "platform/UserDefaults.h"

#include <string>

namespace kd {

inline const DefaultsKey<std::string> kFavoriteShaders{"favoriteShaders", ""};

}  // namespace kd
