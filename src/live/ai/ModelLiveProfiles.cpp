// The Model's operations for the AI live profiles: their file, selection, running
// tiles and the apps they cover.
#include "json/JsonFile.h"
#include "live/ai/AssistantTile.h"
#include "live/ai/ProductInstallation.h"
#include "model/Model.h"
#include "model/ModelPresenters.h"
#include "platform/System.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace kd {

std::string Model::liveIconsURL() const { return dir_ + "/live-icons.json"; }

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

void Model::reconcileLiveTargets() {
  const auto resolved = [](const QUrl& url) {
    const QString path = url.toLocalFile();
    const QString canonical = QFileInfo(path).canonicalFilePath();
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
  if (kept.size() == localApps_.size()) return;
  setLocalApps(std::move(kept));
  try {
    saveLocalApps();
  } catch (const std::exception& error) {
    report(error);
  }
}

void Model::startTile(const LiveProfile& live) {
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

}  // namespace kd
