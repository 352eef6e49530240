// The Model's operations for the Finder live face and its saved characters.
#include "json/JsonFile.h"
#include "model/Model.h"
#include "shaders/ReadAppearanceFile.h"

#include <QFileInfo>

namespace kd {

std::vector<FinderCharacter> Model::readFinderCharacters() const {
  const std::string path = dir_ + "/finder-characters.json";
  if (!QFileInfo::exists(QString::fromStdString(path))) return {};
  return readAppearanceFile<std::vector<FinderCharacter>>(path);
}

void Model::saveEditedCharacter() {
  const auto app =
      std::ranges::find_if(localApps_, [](const LocalApp& each) { return each.editingCharacterID.has_value(); });
  if (app == localApps_.end() || !app->finderFace) return;
  const auto found = std::ranges::find(finderCharacters_, *app->editingCharacterID, &FinderCharacter::id);
  if (found == finderCharacters_.end()) return;
  if (found->face == *app->finderFace && found->style == app->style && found->badges == app->badgeOptions) return;
  std::vector<FinderCharacter> characters = finderCharacters_;
  FinderCharacter& character = characters[static_cast<std::size_t>(found - finderCharacters_.begin())];
  character.face = *app->finderFace;
  character.style = app->style;
  character.badges = app->badgeOptions;
  writeJsonFile(dir_ + "/finder-characters.json", characters);
  finderCharacters_ = std::move(characters);
  emit finderCharactersChanged();
}

}  // namespace kd
