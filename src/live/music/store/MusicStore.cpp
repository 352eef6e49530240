#include "live/music/store/MusicStore.h"

#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/live/SourceAppURL.h"
#include "model/core/ModelPresenters.h"
#include "model/core/StoreCore.h"
#include "platform/desktop/System.h"
#include "records/LocalApp.h"

namespace kd {

MusicStore::MusicStore(StoreCore& core) : core_(core) {}

MusicStore::~MusicStore() = default;

PlayerOptionsEditor& MusicStore::playerEditor(const LocalApp& app) {
  std::unique_ptr<PlayerOptionsEditor>& editor = editors_[app.id];
  if (!editor) {
    editor = core_.services().presenters.makePlayerOptionsEditor(
        app, [this, id = app.id](const PlayerOptions& options) { save(id, options); });
  }
  return *editor;
}

// A failed save keeps the options in the record and the list marked unsaved, so the next
// save, or the one when the program quits, writes them.
void MusicStore::save(const QUuid& app, const PlayerOptions& options) {
  const auto index = core_.localIndex(app);
  if (!index) return;
  core_.editableLocalApps()[*index].playback = options;
  emit core_.localAppsChanged();
  try {
    core_.saveLocalApps();
  } catch (const std::exception& error) {
    core_.report(error);
    return;
  }
  core_.syncLocalTiles();
}

void MusicStore::addPlayer(MusicPlayer player) {
  const platform::System& system = core_.system();
  const auto url = sourceAppURL(player, system.installedApps, system.places);
  if (!url) {
    core_.setNote("Install " + std::string(title(player)) + " to add it.");
    return;
  }
  try {
    core_.addLocalApp(*url, true);
  } catch (const std::exception& error) {
    core_.report(error);
  }
}

void MusicStore::flush() {
  for (auto& [id, editor] : editors_) editor->flush();
}

// The save of the waiting edit tells the views, which may ask for the editor again: they
// get this one, released after, rather than one made from the record then.
void MusicStore::release(const QUuid& app) {
  const auto found = editors_.find(app);
  if (found == editors_.end()) return;
  found->second->flush();
  editors_.erase(app);
}

}  // namespace kd
