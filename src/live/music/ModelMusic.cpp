// The Model's operations for the music player live icon.
#include "live/music/PlayerOptionsEditor.h"
#include "model/Model.h"
#include "model/ModelPresenters.h"

namespace kd {

PlayerOptionsEditor& Model::playerEditor(const LocalApp& app) {
  std::unique_ptr<PlayerOptionsEditor>& editor = playerEditors_[app.id];
  if (!editor) editor = services_.presenters.makePlayerOptionsEditor(app);
  return *editor;
}

}  // namespace kd
