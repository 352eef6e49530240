// Which way custom Dock artwork may be shown: natively, handed to the Dock as the
// application's own tile, or from overlay panels. Made once at launch from the user
// defaults, so changes of the two preferences take effect at the next launch.
#pragma once

#include "dock/native/InstalledAppBundle.h"
#include "platform/UserDefaults.h"

#include <optional>
#include <string>
#include <vector>

namespace kd {

class DockRendering {
 public:
  // True: always use overlay panels.
  static constexpr DefaultsKey<bool> compatibilityPreference{"KaleidropCompatibilityRendering", false};
  // Bundle paths of applications that always get overlay panels.
  static inline const DefaultsKey<std::vector<std::string>> compatibilityAppsPreference{"KaleidropCompatibilityApps",
                                                                                        {}};

  // `supportsNativeTiles` is the writer's support check (KDNativeTileSupported).
  DockRendering(bool supportsNativeTiles, const UserDefaults& defaults);

  bool supportsNativeTiles() const { return supportsNativeTiles_; }
  bool usesNativeTiles() const { return usesNativeTiles_; }
  const std::vector<std::string>& compatibilityPathsAtLaunch() const { return compatibilityPathsAtLaunch_; }

  // Whether the application at `bundlePath` may get a native tile.
  bool allowsNativeTiles(const std::optional<std::string>& bundlePath) const;

 private:
  bool supportsNativeTiles_;
  bool usesNativeTiles_;
  std::vector<std::string> compatibilityPathsAtLaunch_;
  std::vector<InstalledAppBundle> compatibilityBundles_;
};

}  // namespace kd
