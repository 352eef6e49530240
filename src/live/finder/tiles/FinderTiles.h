// The Finder presenter as the store knows it: the Finder live face over the Finder's
// tile.
#pragma once

#include "platform/SystemPlaces.h"
#include "records/LocalApp.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace kd {

class FinderTiles {
 public:
  virtual ~FinderTiles() = default;

  // The directory URL of "/System/Library/CoreServices/Finder.app" under the root.
  static QUrl url(const platform::SystemPlaces& places);

  // The Finder's record shows its face over the Finder's tile; none tears it down.
  virtual void configure(const std::optional<LocalApp>& app) = 0;
};

// Hands the presenter the first applied app at the Finder's location that has a face.
void showAppliedApps(FinderTiles& tiles, const std::vector<LocalApp>& applied, const platform::SystemPlaces& places);

}  // namespace kd
