/*
 * Builds the URL of Safari's tile and passes the applied apps' settings to the presenter, the
 * finish app before the compass, as configure() needs it set.
 */
#include "live/browsers/tiles/SafariTiles.h"

#include <algorithm>

namespace kd {

QUrl SafariTiles::url(const platform::SystemPlaces& places) {
  return QUrl::fromLocalFile(QString::fromStdString(places.fixedPath("/Applications/Safari.app")));
}

void showAppliedApps(SafariTiles& tiles, const std::vector<LocalApp>& applied) {
  const auto finish =
      std::ranges::find_if(applied, [](const LocalApp& app) { return app.safariCompass && app.hasLiveFinish(); });
  tiles.setFinishApp(finish == applied.end() ? std::nullopt : std::optional(*finish));
  // This may be another app than the one above, as no live finish is needed here.
  const auto safari = std::ranges::find_if(
      applied, [](const LocalApp& app) { return app.bundleID == "com.apple.Safari" && app.safariCompass; });
  tiles.configure(safari == applied.end() ? std::nullopt : safari->safariCompass);
}

}  // namespace kd
