// The Model's operations for the Finder live face and its saved characters.
#include "json/JsonFile.h"
#include "live/finder/FinderTiles.h"
#include "model/Model.h"
#include "platform/System.h"
#include "shaders/ReadAppearanceFile.h"

#include <QFileInfo>

namespace kd {

std::vector<FinderCharacter> Model::readFinderCharacters() const {
  const std::string path = dir_ + "/finder-characters.json";
  // A file that does not exist yet means no saved characters, and is not treated as a read error.
  if (!QFileInfo::exists(QString::fromStdString(path))) return {};
  return readAppearanceFile<std::vector<FinderCharacter>>(path);
}

// Copies the face, style and badges of the app being edited back into the character it names.
// Nothing happens if no app is editing, it has no face, or the character is gone; equal values
// cause neither a write nor a signal.
void Model::saveEditedCharacter() {
  const auto app =
      std::ranges::find_if(localApps_, [](const LocalApp& each) { return each.editingCharacterID.has_value(); });
  if (app == localApps_.end() || !app->finderFace) return;
  const auto found = std::ranges::find(finderCharacters_, *app->editingCharacterID, &FinderCharacter::id);
  if (found == finderCharacters_.end()) return;
  if (found->face == *app->finderFace && found->style == app->style && found->badges == app->badgeOptions) return;
  std::vector<FinderCharacter> characters = finderCharacters_;
  // The iterator belongs to the member list, so its offset picks the same entry in the copy. The
  // member is replaced only after the write, so an exception there leaves it as it was.
  FinderCharacter& character = characters[static_cast<std::size_t>(found - finderCharacters_.begin())];
  character.face = *app->finderFace;
  character.style = app->style;
  character.badges = app->badgeOptions;
  writeJsonFile(dir_ + "/finder-characters.json", characters);
  finderCharacters_ = std::move(characters);
  emit finderCharactersChanged();
}

void Model::setFinder(const std::optional<FinderFace>& face, const QUuid& id) {
  const auto found = std::ranges::find_if(
      localApps_, [&](const LocalApp& app) { return app.id == id && app.bundleID == "com.apple.finder"; });
  if (found == localApps_.end() || found->finderFace == face) return;
  const bool switches = found->finderFace.has_value() != face.has_value();
  // Taken before the edits below, so that the delayed save gets the record as it was.
  const LocalApp before = *found;
  // Turning the face off keeps it as the paused one, which addFinder() brings back later; setting
  // a face clears it.
  found->pausedFinderFace = face ? std::nullopt : found->finderFace;
  found->finderFace = face;
  found->migrateFinderFinish();
  emit localAppsChanged();
  // Turning the face on or off is applied at once; a change from one face to another only updates
  // the tile and is saved after a 250 ms delay.
  if (switches) {
    applyLocal(id, true);
    return;
  }
  finderTiles_->configure(found->showsOriginal == true ? std::nullopt : std::optional(*found));
  scheduleLocalSave(id, std::chrono::milliseconds(250), before, [this] { saveWaitingEdits(); });
}

void Model::addFinder() {
  try {
    addLocalApp(FinderTiles::url(services_.system.places), false);
  } catch (const std::exception& error) {
    report(error);
    return;
  }
  const auto app = localApp();
  // A Finder that already has a face keeps it.
  if (!app || app->finderFace) return;
  setFinder(app->pausedFinderFace.value_or(FinderFace::original), app->id);
}

}  // namespace kd
