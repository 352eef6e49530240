/*
 * Answers what the looks sheet and the looks controls ask by passing the question to the model,
 * its looks store or the desktop system. It holds nothing but a reference to the model, so an
 * answer reflects the state at the moment of the call. Edits and batch runs go the same way
 * inward, and news of them comes back through the signals joined in the constructor. A view
 * therefore reads again after a signal and does not expect a setter to return the new state.
 */
#include "app/ModelLooks.h"

#include "finish/LocalAppArtwork.h"
#include "live/ai/live/ProductInstallation.h"
#include "looks/store/LooksStore.h"
#include "model/CaptureLocalApp.h"
#include "model/Model.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"

#include <QFileInfo>

#include <algorithm>

namespace kd {

ModelLooks::ModelLooks(Model& model, QObject* parent) : LooksModel(parent), model_(model) {
  connect(&model_.looks(), &LooksStore::savedLooksChanged, this, &LooksModel::looksChanged);
  // The list of apps a look can go to and the sources to copy from depend on these three as well
  // as on the saved looks, so all of them end in the one looksChanged.
  for (const auto signal : {&Model::profilesChanged, &Model::localAppsChanged, &Model::selectedProfileChanged}) {
    connect(&model_, signal, this, &LooksModel::looksChanged);
  }
  connect(&model_.looks(), &LooksStore::lookBatchChanged, this, &LooksModel::lookBatchChanged);
  connect(&model_, &Model::editingAppearanceChanged, this, &LooksModel::editingAppearanceChanged);
}

Style ModelLooks::style() const { return model_.style(); }

void ModelLooks::setStyle(const Style& style) { model_.setStyle(style); }

std::optional<QUuid> ModelLooks::selectedProfile() const { return model_.selectedProfile(); }

std::optional<LocalApp> ModelLooks::localApp() const { return model_.localApp(); }

std::vector<LocalApp> ModelLooks::localApps() const { return model_.localApps(); }

std::vector<LiveProfile> ModelLooks::profiles() const { return model_.profiles(); }

IconAppearance ModelLooks::editingAppearance() const { return model_.editingAppearance(); }

std::vector<SavedLook> ModelLooks::savedLooks() const { return model_.looks().savedLooks(); }

std::optional<LookBatch> ModelLooks::lastLookBatch() const { return model_.looks().lastLookBatch(); }

bool ModelLooks::lookBatchBusy() const { return model_.looks().lookBatchBusy(); }

std::vector<QUrl> ModelLooks::lookTargets() const { return model_.lookTargets(); }

void ModelLooks::saveLook(const SavedLook& look) { model_.saveLook(look); }

void ModelLooks::recordBatch(const LookBatch& batch) { model_.looks().recordBatch(batch); }

void ModelLooks::runLookBatch(const QUuid& batch, bool undo) { model_.looks().runLookBatch(batch, undo); }

QImage ModelLooks::stillIcon(const LocalApp& app) const {
  return LocalAppArtwork(app, model_.services().renderers).icon();
}

QImage ModelLooks::appIcon(const QUrl& url, int side) const {
  return model_.system().installedApps.icon(standardPath(url).toStdString(), side);
}

LocalApp ModelLooks::captureApp(const QUrl& url) const { return captureLocalApp(url, model_.system().installedApps); }

bool ModelLooks::belongsToProfile(const QUrl& url) const {
  const platform::System& system = model_.system();
  return std::ranges::any_of(model_.profiles(), [&](const LiveProfile& profile) {
    // Both sides go through standardPath, as a plain comparison would miss the same application
    // written in two ways.
    return standardPath(profileApp(profile, system.installedApps, system.places)) == standardPath(url);
  });
}

std::string ModelLooks::applicationsFolder() const {
  const platform::SystemPlaces& places = model_.system().places;
  // The fixed folder wins when it is a directory. Otherwise the first of the system's application
  // folders is taken without a check that it exists, and with no such folders the result is an
  // empty string.
  std::string start = places.fixedPath("/Applications");
  if (!QFileInfo(QString::fromStdString(start)).isDir()) {
    start = places.applicationFolders.empty() ? std::string() : places.applicationFolders.front();
  }
  return start;
}

}  // namespace kd
