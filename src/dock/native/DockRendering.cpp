/*
 * Settles the global answer in the constructor and turns each listed path into an
 * InstalledAppBundle, so that allowsNativeTiles() only has to match one application against that
 * list.
 */
#include "dock/native/DockRendering.h"

#include <algorithm>

namespace kd {

DockRendering::DockRendering(bool supportsNativeTiles, const UserDefaults& defaults)
    : supportsNativeTiles_(supportsNativeTiles),
      usesNativeTiles_(supportsNativeTiles && !defaults.get(compatibilityPreference)),
      compatibilityPathsAtLaunch_(defaults.get(compatibilityAppsPreference)) {
  for (const std::string& path : compatibilityPathsAtLaunch_) compatibilityBundles_.emplace_back(path);
}

bool DockRendering::allowsNativeTiles(const std::optional<std::string>& bundlePath) const {
  // An application without a bundle is refused here: matches() is false for none, so the list
  // alone would let it through.
  return usesNativeTiles_ && bundlePath &&
         std::none_of(compatibilityBundles_.begin(), compatibilityBundles_.end(),
                      [&](const InstalledAppBundle& bundle) { return bundle.matches(bundlePath); });
}

}  // namespace kd
