/*
 * Locates the Finder's bundle under the system root and picks its record from the applied apps.
 */
#include "live/finder/tiles/FinderTiles.h"

#include "records/StandardPath.h"

#include <algorithm>

namespace kd {

QUrl FinderTiles::url(const platform::SystemPlaces& places) {
  return QUrl::fromLocalFile(QString::fromStdString(places.fixedPath("/System/Library/CoreServices/Finder.app/")));
}

void showAppliedApps(FinderTiles& tiles, const std::vector<LocalApp>& applied, const platform::SystemPlaces& places) {
  const QString finderPath = standardPath(FinderTiles::url(places));
  // Both paths go through standardPath, so they are compared in one form; without a match the
  // presenter gets nullopt.
  const auto finder = std::ranges::find_if(
      applied, [&](const LocalApp& app) { return standardPath(app.url) == finderPath && app.finderFace; });
  tiles.configure(finder == applied.end() ? std::nullopt : std::optional(*finder));
}

}  // namespace kd
