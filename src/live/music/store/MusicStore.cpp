#include "live/music/store/MusicStore.h"

#include "live/music/PlayerOptionsEditor.h"
#include "live/music/SourceAppURL.h"
#include "model/core/ModelPresenters.h"
#include "model/core/StoreCore.h"
#include "platform/System.h"

namespace kd {

MusicStore::MusicStore(StoreCore& core) : core_(core) {}

MusicStore::~MusicStore() = default;

PlayerOptionsEditor& MusicStore::playerEditor(const LocalApp& app) {
  std::unique_ptr<PlayerOptionsEditor>& editor = editors_[app.id];
  if (!editor) editor = core_.services().presenters.makePlayerOptionsEditor(app);
  return *editor;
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

void MusicStore::release(const QUuid& app) {
  if (const auto editor = editors_.extract(app)) editor.mapped()->flush();
}

}  // namespace kd
