// The Model's operations for the music player live icon.
#include "live/music/PlayerOptionsEditor.h"
#include "live/music/SourceAppURL.h"
#include "model/Model.h"
#include "model/ModelPresenters.h"
#include "platform/System.h"

namespace kd {

PlayerOptionsEditor& Model::playerEditor(const LocalApp& app) {
  std::unique_ptr<PlayerOptionsEditor>& editor = playerEditors_[app.id];
  if (!editor) editor = services_.presenters.makePlayerOptionsEditor(app);
  return *editor;
}

void Model::addPlayer(MusicPlayer player) {
  const auto url = sourceAppURL(player, services_.system.installedApps, services_.system.places);
  if (!url) {
    setNote("Install " + std::string(title(player)) + " to add it.");
    return;
  }
  try {
    addLocalApp(*url, true);
  } catch (const std::exception& error) {
    report(error);
  }
}

}  // namespace kd
