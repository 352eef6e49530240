#include "live/browsers/SafariTiles.h"

namespace kd {

QUrl SafariTiles::url(const platform::SystemPlaces& places) {
  return QUrl::fromLocalFile(QString::fromStdString(places.fixedPath("/Applications/Safari.app")));
}

// The compass panels arrive with the Safari live icon; until then nothing is shown.
void SafariTiles::configure(const std::optional<SafariCompass>&) {}

}  // namespace kd
