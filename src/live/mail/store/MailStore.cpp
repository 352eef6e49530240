#include "live/mail/store/MailStore.h"

#include "live/mail/MailActivityTiles.h"
#include "live/mail/MailURL.h"
#include "model/core/StoreCore.h"
#include "platform/System.h"

namespace kd {

void MailStore::syncBadgeActivity() {
  const platform::System& system = core_.system();
  showAppliedApps(tiles_, core_.appliedLocalApps(), core_.profiles(), system.installedApps, system.places);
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
