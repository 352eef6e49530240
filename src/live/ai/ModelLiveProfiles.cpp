// The Model's operations for the AI live profiles: their file, selection, running
// tiles and the apps they cover.
#include "json/JsonFile.h"
#include "live/ai/AssistantTile.h"
#include "live/ai/ClaudeCopy.h"
#include "live/ai/ProductInstallation.h"
#include "model/Model.h"
#include "model/ModelPresenters.h"
#include "platform/System.h"
#include "records/StandardPath.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace kd {

std::string Model::liveIconsURL() const { return dir_ + "/live-icons.json"; }

// Hands out a copy; the result is empty when nothing is selected and also when the selected id is
// no longer in the list.
std::optional<LiveProfile> Model::profile() const {
  if (!selectedProfile_) return std::nullopt;
  const auto found = std::ranges::find(profiles_, *selectedProfile_, &LiveProfile::id);
  if (found == profiles_.end()) return std::nullopt;
  return *found;
}

void Model::saveProfiles() {
  writeListFile("live-icons.json", encodeJsonText(profiles_), profilesSetAsidePending_, "The live-icon list");
  recordAppIconProgress(true);
}

// Takes the apps that a live profile covers out of the local apps, so no app is in both lists. It
// reads profiles_, so a new profile must be added before the call.
void Model::reconcileLiveTargets() {
  const auto resolved = [](const QUrl& url) {
    const QString path = url.toLocalFile();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a file that does not exist; the cleaned path then still lets
    // a missing app be compared.
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
  };
  std::set<QString> covered;
  for (const LiveProfile& each : profiles_) {
    covered.insert(resolved(profileApp(each, services_.system.installedApps, services_.system.places)));
  }
  std::vector<LocalApp> kept;
  for (const LocalApp& app : localApps_) {
    if (!covered.contains(resolved(app.url))) kept.push_back(app);
  }
  // Nothing was covered, so neither the list nor its file is touched.
  if (kept.size() == localApps_.size()) return;
  setLocalApps(std::move(kept));
  try {
    saveLocalApps();
  } catch (const std::exception& error) {
    report(error);
  }
}

void Model::startTile(const LiveProfile& live) {
  // A profile that shows the original icon gets no tile; otherwise the new tile replaces one held
  // under the same id.
  if (live.showsOriginal == true) return;
  aiTiles_[live.id] = services_.presenters.makeAssistantTile(live);
}

void Model::selectProfile(const LiveProfile& live) {
  setEditingAppearance(IconAppearance::light);
  setSelectedProfile(live.id);
  setProduct(live.product);
  setSample(false);
  setNote({});
}

void Model::newProfile() {
  setSelectedProfile(std::nullopt);
  setNote({});
  setSample(false);
}

// Adds the profile and saves the list. If saving throws, the entry just added is taken off again,
// listeners are told a second time, and false tells the caller to stop.
bool Model::appendProfile(const LiveProfile& added) {
  profiles_.push_back(added);
  emit profilesChanged();
  try {
    saveProfiles();
  } catch (const std::exception& error) {
    profiles_.pop_back();
    emit profilesChanged();
    report(error);
    return false;
  }
  return true;
}

void Model::addLive(Product product) {
  // One plain profile per product: asking again selects it. Profiles tied to a Claude copy do not
  // count here.
  const auto existing = std::ranges::find_if(
      profiles_, [&](const LiveProfile& each) { return each.product == product && !each.claudeProfile; });
  if (existing != profiles_.end()) {
    selectProfile(*existing);
    return;
  }
  const platform::InstalledApps& apps = services_.system.installedApps;
  const platform::SystemPlaces& places = services_.system.places;
  const auto path = installedPath(product, apps, places);
  if (!path) {
    setNote("Install " + std::string(rawValue(product)) + " first.");
    return;
  }
  const auto record = std::ranges::find_if(
      localApps_, [&](const LocalApp& app) { return standardPath(app.url) == QString::fromStdString(*path); });
  LiveProfile added{.id = QUuid::createUuid(), .product = product, .name = displayName(product, apps, places)};
  // The app's own style and badge options carry over. They are copied now because
  // reconcileLiveTargets below takes that record out of the local apps.
  added.style = record != localApps_.end() ? record->style : Style::initial(product);
  added.style.hidesUsage = true;
  if (record != localApps_.end()) added.badgeOptions = record->badgeOptions;
  // A profile that could not be saved gets no selection and no tile, and the local record stays.
  if (!appendProfile(added)) return;
  selectProfile(added);
  aiTiles_[added.id] = services_.presenters.makeAssistantTile(added);
  reconcileLiveTargets();
  syncLocalTiles();
  showSetAsideNotice();
}

void Model::addClaudeProfile(const LocalApp& app, std::optional<ClaudeProfileTarget> target) {
  // Without a given target the app itself is looked up as an installed copy; if that finds none,
  // nothing happens.
  if (!target) target = installedClaudeCopy(app.url, services_.system.installedApps);
  if (!target) return;
  // An app has at most one profile, so a second request selects the one that already resolves to
  // this app.
  const auto existing = std::ranges::find_if(profiles_, [&](const LiveProfile& each) {
    return profileApp(each, services_.system.installedApps, services_.system.places) == app.url;
  });
  if (existing != profiles_.end()) {
    selectProfile(*existing);
    return;
  }
  // The profile takes over the record's identity, so a selection of it stays put.
  LiveProfile added{.id = app.id, .product = Product::claude, .name = app.name()};
  added.badgeOptions = app.badgeOptions;
  added.style = app.style;
  added.style.hidesUsage = false;
  added.claudeProfile = target;
  if (!appendProfile(added)) return;
  reconcileLiveTargets();
  syncLocalTiles();
  selectProfile(added);
  aiTiles_[added.id] = services_.presenters.makeAssistantTile(added);
  showSetAsideNotice();
}

void Model::connectClaudeProfile(const LocalApp& app) {
  // The bundle is looked up afresh, since the app may have been removed after its record was made;
  // its identifier goes into the target.
  const auto bundle = services_.system.installedApps.application(app.url.toLocalFile().toStdString());
  if (!bundle) {
    setNote("This app is no longer available. Add its installed copy again.");
    return;
  }
  addClaudeProfile(app, ClaudeProfileTarget{.app = app.url, .bundleID = bundle->identifier});
  // Adding may have failed or selected an existing profile, so usage is connected only if the
  // profile now selected belongs to this app.
  if (const auto selected = profile();
      selected && profileApp(*selected, services_.system.installedApps, services_.system.places) == app.url) {
    connectUsage(*selected);
  }
}

}  // namespace kd
