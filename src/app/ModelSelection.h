// What the editor's parts read alike of the store's selection: whether it shows its
// original icon, and where its application is installed.
#pragma once

#include <optional>
#include <string>

namespace kd {

class Model;

// Whether the selected app or live profile shows its original icon.
bool selectionRestored(const Model& model);
// The selected app's location, or the selected profile's installed application, with
// links resolved; none when there is neither.
std::optional<std::string> selectionAppPath(const Model& model);

}  // namespace kd
