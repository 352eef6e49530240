/*
 * Links the stored app and profile lists to the activity tiles and edits the Mail options kept
 * with a local app. Adding Mail passes two callbacks to the core, and the second ends in setMail,
 * so default options go through the same check and the same saved change as edited ones.
 */
#include "live/mail/store/MailStore.h"

#include "live/mail/tiles/MailActivityTiles.h"
#include "live/mail/tiles/MailURL.h"
#include "model/core/StoreCore.h"
#include "platform/desktop/System.h"

#include <algorithm>
#include <string_view>

namespace kd {

void MailStore::syncBadgeActivity() {
  const platform::System& system = core_.system();
  showAppliedApps(tiles_, core_.appliedLocalApps(), core_.profiles(), system.installedApps, system.places);
}

void MailStore::addMail() {
  core_.addLiveIcon(
      mailURL(core_.system().places), "Mail", [](const LocalApp& app) { return app.mailActivity.has_value(); },
      [this](const LocalApp& app) { setMail(MailOptions{}, app.id); });
}

void MailStore::setMail(const std::optional<MailOptions>& options, const QUuid& id) {
  constexpr std::string_view kMail = "com.apple.mail";
  const std::vector<LocalApp>& apps = core_.localApps();
  const auto it = std::find_if(apps.begin(), apps.end(),
                               [&](const LocalApp& app) { return app.id == id && app.bundleID == kMail; });
  if (it == apps.end()) return;
  // The change callback receives the list as a mutable reference, so the entry is carried over by
  // position instead of by the const iterator.
  const auto index = static_cast<std::size_t>(it - apps.begin());
  // Saves at once; a failed save puts the list back and shows why.
  core_.changeLocalApps([&](std::vector<LocalApp>& list) { list[index].mailActivity = options; });
}

}  // namespace kd
