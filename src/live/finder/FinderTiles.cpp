#include "live/finder/FinderTiles.h"

namespace kd {

QUrl FinderTiles::url(const platform::SystemPlaces& places) {
  return QUrl::fromLocalFile(QString::fromStdString(places.fixedPath("/System/Library/CoreServices/Finder.app/")));
}

// The face view and its route arrive with the Finder live face; until then nothing is
// shown.
void FinderTiles::configure(const std::optional<LocalApp>&) {}

}  // namespace kd
