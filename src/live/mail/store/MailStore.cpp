#include "live/mail/store/MailStore.h"

#include "live/ai/ProductInstallation.h"
#include "live/mail/MailActivityTiles.h"
#include "live/mail/MailURL.h"
#include "model/core/StoreCore.h"
#include "platform/System.h"

namespace kd {

void MailStore::syncBadgeActivity() {
  const platform::System& system = core_.system();
  std::vector<MailActivityTiles::Target> targets;
  for (const LocalApp& app : core_.appliedLocalApps()) {
    targets.push_back({.url = app.url,
                       // Imported or library artwork replaced the envelope.
                       .mail = app.style.source() == ArtworkSource::custom ? std::nullopt : app.mailActivity,
                       .badge = app.badgeOptions.value_or(BadgeOptions{}),
                       .finishApp = app.mailActivity && app.hasLiveFinish() ? std::optional(app) : std::nullopt});
  }
  for (const LiveProfile& live : core_.profiles()) {
    if (live.showsOriginal == true) continue;
    targets.push_back({.url = profileApp(live, system.installedApps, system.places),
                       .badge = live.badgeOptions.value_or(BadgeOptions{})});
  }
  tiles_.configure(targets);
}

void MailStore::addMail() {
  core_.addLiveIcon(
      mailURL(core_.system().places), [](const LocalApp& app) { return app.mailActivity.has_value(); },
      [this](const LocalApp& app) {
        const std::size_t index = *core_.localIndex(app.id);
        core_.changeLocalApps([&](std::vector<LocalApp>& apps) { apps[index].mailActivity = MailOptions{}; });
      });
}

}  // namespace kd
