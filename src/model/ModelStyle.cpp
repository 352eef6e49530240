// Style editing and presenter synchronisation: the style of the selected item, the
// list the presenters show, and handing it to every presenter.
#include "dock/CustomTiles.h"
#include "json/JsonError.h"
#include "live/ai/AssistantTile.h"
#include "live/browsers/SafariTiles.h"
#include "live/finder/FinderTiles.h"
#include "live/messages/MessagesSignal.h"
#include "live/messages/MessagesTiles.h"
#include "model/Model.h"
#include "model/core/StandardPath.h"
#include "platform/System.h"
#include "settings/VelmoraIcon.h"

namespace kd {

Style Model::style() const {
  if (const auto app = localApp()) return app->style;
  if (const auto live = profile()) return live->style;
  return Style::initial(product());
}

void Model::setStyle(const Style& value) {
  if (!selectedProfile()) return;
  if (const auto index = localIndex(*selectedProfile())) {
    editLocal(*index, value);
    return;
  }
  const auto found = std::ranges::find(editableProfiles(), *selectedProfile(), &LiveProfile::id);
  if (found == editableProfiles().end() || found->style == value) return;
  const Style former = found->style;
  found->style = value;
  emit profilesChanged();
  try {
    saveProfiles();
  } catch (const JsonError& error) {
    report(error);
    // A style that can never be written goes back; any other failure keeps the edit
    // for the next save.
    std::ranges::find(editableProfiles(), *selectedProfile(), &LiveProfile::id)->style = former;
    emit profilesChanged();
  } catch (const std::exception& error) {
    report(error);
  }
}

std::optional<LocalApp> Model::appliedAt(const std::vector<LocalApp>& applied, const QUrl& url) const {
  const QString path = standardPath(url);
  const auto found = std::ranges::find_if(applied, [&](const LocalApp& app) { return standardPath(app.url) == path; });
  if (found == applied.end()) return std::nullopt;
  return *found;
}

bool Model::isOwnApp(const LocalApp& app) const {
  return !services_.ownBundlePath.empty() &&
         standardPath(app.url) == QDir::cleanPath(QString::fromStdString(services_.ownBundlePath));
}

void Model::syncLocalTiles() {
  const std::vector<LocalApp> applied = appliedLocalApps();
  const auto firstWith = [&](auto&& test) -> std::optional<LocalApp> {
    const auto found = std::ranges::find_if(applied, test);
    if (found == applied.end()) return std::nullopt;
    return *found;
  };
  const platform::SystemPlaces& places = services_.system.places;

  messagesTiles_->setFinishApp(firstWith([](const LocalApp& app) { return app.messages && app.hasLiveFinish(); }));
  const auto messagesApp = appliedAt(applied, MessagesSignal::url(places));
  messagesTiles_->configure(messagesApp ? messagesApp->messages : std::nullopt);

  safariTiles_->setFinishApp(firstWith([](const LocalApp& app) { return app.safariCompass && app.hasLiveFinish(); }));
  const auto safariApp =
      firstWith([](const LocalApp& app) { return app.bundleID == "com.apple.Safari" && app.safariCompass; });
  safariTiles_->configure(safariApp ? safariApp->safariCompass : std::nullopt);

  const QString finderPath = standardPath(FinderTiles::url(places));
  finderTiles_->configure(
      firstWith([&](const LocalApp& app) { return standardPath(app.url) == finderPath && app.finderFace; }));

  VelmoraIcon& ownIcon = services_.ownIcon;
  ownIcon.setHasCustomArtwork(
      firstWith([&](const LocalApp& app) { return isOwnApp(app) && app.hasEdits(); }).has_value());
  ownIcon.refreshDockAnimation();
  customTiles_->configure(applied);
  if (!ownIcon.hasCustomArtwork()) ownIcon.refreshDockAnimation();

  syncChromeLiveIcon(false);
  syncBadgeActivity();
}

}  // namespace kd
