// The Model's operations for the Mail live icon and the badge effects.
#include "live/ai/ProductInstallation.h"
#include "live/mail/MailActivityTiles.h"
#include "live/mail/MailURL.h"
#include "model/Model.h"
#include "platform/System.h"

namespace kd {

void Model::syncBadgeActivity() {
  std::vector<MailActivityTiles::Target> targets;
  for (const LocalApp& app : appliedLocalApps()) {
    targets.push_back({.url = app.url,
                       // Imported or library artwork replaced the envelope.
                       .mail = app.style.source() == ArtworkSource::custom ? std::nullopt : app.mailActivity,
                       .badge = app.badgeOptions.value_or(BadgeOptions{}),
                       .finishApp = app.mailActivity && app.hasLiveFinish() ? std::optional(app) : std::nullopt});
  }
  for (const LiveProfile& live : profiles_) {
    if (live.showsOriginal == true) continue;
    targets.push_back({.url = profileApp(live, services_.system.installedApps, services_.system.places),
                       .badge = live.badgeOptions.value_or(BadgeOptions{})});
  }
  mailActivityTiles_->configure(targets);
}

void Model::addMail() {
  try {
    addLocalApp(mailURL(services_.system.places), false);
  } catch (const std::exception& error) {
    report(error);
    return;
  }
  const auto app = localApp();
  if (!app || app->mailActivity) return;
  const std::size_t index = *localIndex(app->id);
  changeLocalApps([&](std::vector<LocalApp>& apps) { apps[index].mailActivity = MailOptions{}; });
}

}  // namespace kd
