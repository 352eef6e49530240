// Style editing and presenter synchronisation: the style of the selected item, the
// list the presenters show, and handing it to every presenter.
#include "dock/CustomTiles.h"
#include "live/ai/AssistantTile.h"
#include "live/browsers/SafariTiles.h"
#include "live/finder/FinderTiles.h"
#include "live/mail/MailActivityTiles.h"
#include "live/messages/MessagesTiles.h"
#include "model/Model.h"
#include "platform/System.h"
#include "records/StandardPath.h"
#include "settings/VelmoraIcon.h"

namespace kd {

Style Model::style() const {
  if (const auto app = localApp()) return app->style;
  if (const auto live = profile()) return live->style;
  return Style::initial(product_);
}

void Model::setStyle(const Style& value) {
  if (!selectedProfile_) return;
  if (const auto index = localIndex(*selectedProfile_)) {
    editLocal(*index, value);
    return;
  }
  const auto found = std::ranges::find(profiles_, *selectedProfile_, &LiveProfile::id);
  if (found == profiles_.end() || found->style == value) return;
  const Style former = found->style;
  found->style = value;
  emit profilesChanged();
  try {
    saveProfiles();
  } catch (const std::exception& error) {
    report(error);
    // A style that can never be written goes back; any other failure keeps the edit
    // for the next save.
    if (dynamic_cast<const JsonError*>(&error)) {
      std::ranges::find(profiles_, *selectedProfile_, &LiveProfile::id)->style = former;
      emit profilesChanged();
    }
  }
}

std::vector<LocalApp> Model::appliedLocalApps() const {
  std::vector<LocalApp> applied = displayedLocalApps();
  std::erase_if(applied, [](const LocalApp& app) { return app.showsOriginal == true; });
  return applied;
}

bool Model::isOwnApp(const LocalApp& app) const {
  return !services_.ownBundlePath.empty() &&
         standardPath(app.url) == QDir::cleanPath(QString::fromStdString(services_.ownBundlePath));
}

void Model::syncLocalTiles() {
  const std::vector<LocalApp> applied = appliedLocalApps();
  const platform::System& system = services_.system;
  showAppliedApps(*messagesTiles_, applied, system.places);
  showAppliedApps(*safariTiles_, applied);
  showAppliedApps(*finderTiles_, applied, system.places);
  VelmoraIcon& ownIcon = services_.ownIcon;
  ownIcon.setHasCustomArtwork(
      std::ranges::any_of(applied, [&](const LocalApp& app) { return isOwnApp(app) && app.hasEdits(); }));
  ownIcon.refreshDockAnimation();
  customTiles_->configure(applied);
  if (!ownIcon.hasCustomArtwork()) ownIcon.refreshDockAnimation();
  syncChromeLiveIcon(false);
  showAppliedApps(*mailActivityTiles_, applied, profiles_, system.installedApps, system.places);
}

std::optional<Reading> Model::reading() const {
  if (!selectedProfile_) return std::nullopt;
  const auto found = nativeRows_.find(*selectedProfile_);
  if (found == nativeRows_.end()) return std::nullopt;
  return found->second;
}

void Model::refresh() {
  for (const auto& [id, tile] : aiTiles_) tile->refreshUsage();
}

}  // namespace kd
