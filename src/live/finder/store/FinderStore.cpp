#include "live/finder/store/FinderStore.h"

#include "json/JsonFile.h"
#include "live/finder/FinderTiles.h"
#include "model/core/StoreCore.h"
#include "platform/System.h"
#include "shaders/ReadAppearanceFile.h"

#include <QFileInfo>

namespace kd {
namespace {

constexpr auto kFaceSaveDelay = std::chrono::milliseconds(250);

}  // namespace

FinderStore::FinderStore(StoreCore& core, FinderTiles& tiles) : core_(core), tiles_(tiles) {
  core_.addBeforeSaveHook([this] { saveEditedCharacter(); });
}

void FinderStore::read() {
  try {
    characters_ = readCharacters();
  } catch (const std::exception&) {
    characters_.clear();
  }
}

std::vector<FinderCharacter> FinderStore::readCharacters() const {
  const std::string path = core_.dir() + "/finder-characters.json";
  if (!QFileInfo::exists(QString::fromStdString(path))) return {};
  return readAppearanceFile<std::vector<FinderCharacter>>(path);
}

void FinderStore::saveEditedCharacter() {
  const std::vector<LocalApp>& apps = core_.localApps();
  const auto app = std::ranges::find_if(apps, [](const LocalApp& each) { return each.editingCharacterID.has_value(); });
  if (app == apps.end() || !app->finderFace) return;
  const auto found = std::ranges::find(characters_, *app->editingCharacterID, &FinderCharacter::id);
  if (found == characters_.end()) return;
  if (found->face == *app->finderFace && found->style == app->style && found->badges == app->badgeOptions) return;
  std::vector<FinderCharacter> characters = characters_;
  FinderCharacter& character = characters[static_cast<std::size_t>(found - characters_.begin())];
  character.face = *app->finderFace;
  character.style = app->style;
  character.badges = app->badgeOptions;
  writeJsonFile(core_.dir() + "/finder-characters.json", characters);
  characters_ = std::move(characters);
  emit core_.finderCharactersChanged();
}

void FinderStore::setFinder(const std::optional<FinderFace>& face, const QUuid& id) {
  std::vector<LocalApp>& apps = core_.editableLocalApps();
  const auto found = std::ranges::find_if(
      apps, [&](const LocalApp& app) { return app.id == id && app.bundleID == "com.apple.finder"; });
  if (found == apps.end() || found->finderFace == face) return;
  const bool switches = found->finderFace.has_value() != face.has_value();
  const LocalApp before = *found;
  found->pausedFinderFace = face ? std::nullopt : found->finderFace;
  found->finderFace = face;
  found->migrateFinderFinish();
  emit core_.localAppsChanged();
  if (switches) {
    core_.applyLocal(id);
    return;
  }
  tiles_.configure(found->showsOriginal == true ? std::nullopt : std::optional(*found));
  core_.scheduleLocalSave(id, kFaceSaveDelay, before, [this] { core_.saveWaitingEdits(); });
}

void FinderStore::addFinder() {
  core_.addLiveIcon(
      FinderTiles::url(core_.system().places), [](const LocalApp& app) { return app.finderFace.has_value(); },
      [this](const LocalApp& app) { setFinder(app.pausedFinderFace.value_or(FinderFace::original), app.id); });
}

}  // namespace kd
