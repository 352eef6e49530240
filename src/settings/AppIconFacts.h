// What the saved configuration tells the app-icon rewards: the ten facts from which
// unlocks are decided.
#pragma once

#include <string>
#include <vector>

namespace kd {

struct AppIconFacts {
  // Raw values of the shader effects in use (repeats kept).
  std::vector<std::string> effects;
  // Symlink-resolved paths of the configured apps that are no live icons.
  std::vector<std::string> customApps;
  bool live = false;
  bool savedLook = false;
  std::vector<std::string> lookIDs;
  bool imported = false;
  bool badge = false;
  bool decorated = false;
  bool music = false;
  bool craftedLook = false;

  bool operator==(const AppIconFacts&) const = default;
};

}  // namespace kd
