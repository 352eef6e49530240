// Style editing and presenter synchronisation: the style of the selected item, the
// list the presenters show, and handing it to every presenter.
#include "dock/CustomTiles.h"
#include "json/JsonError.h"
#include "live/ai/live/AssistantTile.h"
#include "live/ai/store/AiStore.h"
#include "live/browsers/store/BrowsersStore.h"
#include "live/browsers/tiles/SafariTiles.h"
#include "live/finder/tiles/FinderTiles.h"
#include "live/mail/store/MailStore.h"
#include "live/mail/tiles/MailActivityTiles.h"
#include "live/messages/tiles/MessagesTiles.h"
#include "model/Model.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"
#include "settings/VelmoraIcon.h"

namespace kd {

// A selected app comes first, then a selected profile. With neither, the product's initial style
// is returned, so callers need no case for an empty selection.
Style Model::style() const {
  if (const auto app = localApp()) return app->style;
  if (const auto live = ai_->profile()) return live->style;
  return Style::initial(product());
}

// Apps and profiles part here: editLocal takes over an app's edit, while a profile is written
// before this returns. Without a selection the call does nothing.
void Model::setStyle(const Style& value) {
  if (!selectedProfile()) return;
  if (const auto index = localIndex(*selectedProfile())) {
    editLocal(*index, value);
    return;
  }
  const auto found = std::ranges::find(core_.editableProfiles(), *selectedProfile(), &LiveProfile::id);
  // An equal style ends here, without a signal or a write.
  if (found == core_.editableProfiles().end() || found->style == value) return;
  const Style former = found->style;
  found->style = value;
  emit profilesChanged();
  try {
    core_.saveProfiles();
  } catch (const JsonError& error) {
    core_.report(error);
    // A style that can never be written goes back; any other failure keeps the edit
    // for the next save.
    std::ranges::find(core_.editableProfiles(), *selectedProfile(), &LiveProfile::id)->style = former;
    // Listeners have already read the rejected style after the first signal; the second makes them
    // read the former one.
    emit profilesChanged();
  } catch (const std::exception& error) {
    core_.report(error);
  }
}

// cleanPath drops a trailing slash, so "/Applications/Kaleidrop.app/" matches the record's path.
// An empty own path matches no app.
bool Model::isOwnApp(const LocalApp& app) const {
  return !core_.services_.ownBundlePath.empty() &&
         standardPath(app.url) == QDir::cleanPath(QString::fromStdString(core_.services_.ownBundlePath));
}

// All presenters get the same snapshot of the applied apps.
void Model::syncLocalTiles() {
  const std::vector<LocalApp> applied = appliedLocalApps();
  const platform::System& system = core_.services_.system;
  showAppliedApps(*messagesTiles_, applied, system.places);
  showAppliedApps(*safariTiles_, applied);
  showAppliedApps(*finderTiles_, applied, system.places);
  VelmoraIcon& ownIcon = core_.services_.ownIcon;
  // The flag must be set before the refresh and is read again after configure: without custom
  // artwork the icon is refreshed a second time.
  ownIcon.setHasCustomArtwork(
      std::ranges::any_of(applied, [&](const LocalApp& app) { return isOwnApp(app) && app.hasEdits(); }));
  ownIcon.refreshDockAnimation();
  customTiles_->configure(applied);
  if (!ownIcon.hasCustomArtwork()) ownIcon.refreshDockAnimation();
  browsers_->syncChromeLiveIcon(false);
  mail_->syncBadgeActivity();
}

}  // namespace kd
