/*
 * Flattens applied apps and live profiles into one target list, apps first, and hands it to the
 * engine in a single configure call. The list is built anew on each call, so nothing carries over
 * from the last one.
 */
#include "live/mail/tiles/MailActivityTiles.h"

#include "live/ai/live/ProductInstallation.h"

namespace kd {

void showAppliedApps(MailActivityTiles& tiles, const std::vector<LocalApp>& applied,
                     const std::vector<LiveProfile>& profiles, const platform::InstalledApps& apps,
                     const platform::SystemPlaces& places) {
  std::vector<MailActivityTiles::Target> targets;
  targets.reserve(applied.size() + profiles.size());
  for (const LocalApp& app : applied) {
    // The finish is decided from the stored Mail options, not from `.mail`, so an app whose custom
    // artwork hides the envelope can still carry its finish.
    targets.push_back({.url = app.url,
                       // Imported or library artwork replaced the envelope.
                       .mail = app.style.source() == ArtworkSource::custom ? std::nullopt : app.mailActivity,
                       .badge = app.badgeOptions.value_or(BadgeOptions{}),
                       .finishApp = app.mailActivity && app.hasLiveFinish() ? std::optional(app) : std::nullopt});
  }
  for (const LiveProfile& live : profiles) {
    if (live.showsOriginal == true) continue;
    targets.push_back({.url = profileApp(live, apps, places), .badge = live.badgeOptions.value_or(BadgeOptions{})});
  }
  tiles.configure(targets);
}

}  // namespace kd
