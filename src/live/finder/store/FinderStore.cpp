/*
 * Keeps the list of saved Finder characters in memory and in a JSON file, and moves looks between
 * that list and the Finder's record in the core's app list. A change to the list starts from a
 * fresh read of the file, writes the result and then replaces the copy in memory. Unsaved edits of
 * a character live on the app record, so applying or adding a character first calls
 * saveEditedCharacter. The core calls back into this object at start-up and before it saves the
 * app list.
 */
#include "live/finder/store/FinderStore.h"

#include "artwork/compositor/IconPixels.h"
#include "finish/LocalAppArtwork.h"
#include "json/JsonFile.h"
#include "live/finder/tiles/FinderTiles.h"
#include "model/core/LocalAppError.h"
#include "model/core/ReadAppearanceFile.h"
#include "model/core/StoreCore.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"

#include <QBuffer>
#include <QCollator>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace kd {
namespace {

// Delays saves while an already live face is being changed; switching the face on or off does not
// wait for it.
constexpr auto kFaceSaveDelay = std::chrono::milliseconds(250);
constexpr int kThumbnailSide = 128;
constexpr const char* kFinderBundleID = "com.apple.finder";

// TIFF of the app's icon at 128 × 128; none when there is no icon to draw.
std::optional<QByteArray> thumbnail(const LocalApp& app, const Renderers& renderers) {
  std::optional<IconPixels> pixels = IconPixels::make(LocalAppArtwork(app, renderers).icon(), kThumbnailSide);
  if (!pixels) return std::nullopt;
  const QImage image = std::move(*pixels).image(QSizeF(kThumbnailSide, kThumbnailSide));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  // A failed encoding gives no thumbnail, and saveCharacter still stores the character without
  // one.
  if (image.isNull() || !writer.write(image)) return std::nullopt;
  return bytes;
}

}  // namespace

bool sameCharacterName(const std::string& a, const std::string& b) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) == 0;
}

FinderStore::FinderStore(StoreCore& core, FinderTiles& tiles) : core_(core), tiles_(tiles) {
  core_.addWrittenFile("finder-characters.json");
  core_.addStartupReader([this] { read(); });
  core_.addAppMigration([](LocalApp& app) { app.migrateFinderFinish(); });
  // This runs before every save of the app list, so it relies on saveEditedCharacter returning
  // early when nothing differs.
  core_.addBeforeSaveHook([this] { saveEditedCharacter(); });
}

std::string FinderStore::path() const { return core_.dir() + "/finder-characters.json"; }

void FinderStore::read() {
  try {
    characters_ = readCharacters();
  } catch (const std::exception&) {
    // A throwing read skips the assignment, so an earlier list would otherwise stay in memory. The
    // file is left as it is.
    characters_.clear();
  }
}

std::vector<FinderCharacter> FinderStore::readCharacters() const {
  // A missing file means no characters yet, which is not an error; a file that exists but cannot
  // be read throws instead.
  if (!QFileInfo::exists(QString::fromStdString(path()))) return {};
  return readAppearanceFile<std::vector<FinderCharacter>>(path());
}

void FinderStore::writeCharacters(std::vector<FinderCharacter> characters) {
  // The file comes first: if writing throws, characters_ still holds the old list and no signal is
  // sent.
  writeJsonFile(path(), characters);
  characters_ = std::move(characters);
  emit charactersChanged();
}

void FinderStore::saveCharacter(const std::string& name, const LocalApp& app, const std::optional<QUuid>& replacing) {
  const std::string trimmed = QString::fromStdString(name).trimmed().toStdString();
  if (trimmed.empty() || !app.finderFace) throw LocalAppError("Enter a character name.");
  // The file, not characters(): a file that cannot be read must stop the save.
  std::vector<FinderCharacter> characters = readCharacters();
  for (const FinderCharacter& each : characters) {
    // Without `replacing` the ids always differ, so every name is checked. With it, the replaced
    // character is skipped and may keep its own name.
    if (each.id != replacing && sameCharacterName(each.name, trimmed)) {
      throw LocalAppError("A character already has that name.");
    }
  }
  // A replaced character keeps its id, so the editingCharacterID of the record that edits it still
  // finds it.
  FinderCharacter character{.id = replacing.value_or(QUuid::createUuid()),
                            .name = trimmed,
                            .face = *app.finderFace,
                            .style = app.style,
                            .badges = app.badgeOptions,
                            .thumbnail = thumbnail(app, core_.services().renderers)};
  // When the file no longer holds the replaced id, the search gives end() and the character is
  // appended under that same id.
  const auto kept = replacing ? std::ranges::find(characters, *replacing, &FinderCharacter::id) : characters.end();
  if (kept != characters.end()) {
    *kept = std::move(character);
  } else {
    characters.push_back(std::move(character));
  }
  writeCharacters(std::move(characters));
}

void FinderStore::saveEditedCharacter() {
  const std::vector<LocalApp>& apps = core_.localApps();
  // The first record with a link counts; the search does not look at its bundle ID.
  const auto app = std::ranges::find_if(apps, [](const LocalApp& each) { return each.editingCharacterID.has_value(); });
  if (app == apps.end() || !app->finderFace) return;
  const auto found = std::ranges::find(characters_, *app->editingCharacterID, &FinderCharacter::id);
  // A link to a character that is no longer in the list writes nothing, so a deleted character
  // does not come back.
  if (found == characters_.end()) return;
  // Equal looks end here, which spares a new thumbnail, a file write and a signal at each save.
  if (found->face == *app->finderFace && found->style == app->style && found->badges == app->badgeOptions) return;
  // A copy: the save replaces the list `found` points into.
  const std::string name = found->name;
  saveCharacter(name, *app, app->editingCharacterID);
}

std::string FinderStore::freeCharacterName() const {
  // Any name the save would refuse is skipped, so that "character 1" does not make
  // every later add fail.
  for (int number = 1;; ++number) {
    // With "character 1" and "Character 3" saved, number 1 is refused, ignoring case, and
    // "Character 2" is returned.
    std::string name = "Character " + std::to_string(number);
    if (std::ranges::none_of(characters_,
                             [&](const FinderCharacter& each) { return sameCharacterName(each.name, name); })) {
      return name;
    }
  }
}

void FinderStore::addCharacter(const LocalApp& app) {
  saveEditedCharacter();
  // The face is changed on a copy so that the caller's record is untouched if the save throws.
  LocalApp copy = app;
  // A character never keeps the installed artwork.
  if (copy.finderFace && copy.finderFace->usesInstalledArtwork == true) copy.finderFace = FinderFace();
  saveCharacter(freeCharacterName(), copy, std::nullopt);
  // A character saved without `replacing` goes to the end, so back() is the new one. The optional
  // parameter takes a copy of it, which stays valid if applying rewrites characters_.
  if (!characters_.empty()) applyFinderCharacter(characters_.back(), app.id);
}

void FinderStore::applyFinderCharacter(const std::optional<FinderCharacter>& character, const QUuid& id) {
  const auto index = core_.localIndex(id);
  if (!index || core_.localApps()[*index].bundleID != kFinderBundleID) return;
  // This must come before the record changes, since the assignments below overwrite the edited
  // look and its link.
  saveEditedCharacter();
  std::vector<LocalApp>& apps = core_.editableLocalApps();
  const LocalApp kept = apps[*index];
  LocalApp& app = apps[*index];
  // Link, face, style and badges change together before the save, because its hook compares the
  // record with the character it links to. A new link with the old look would overwrite that
  // character.
  app.editingCharacterID = character ? std::optional(character->id) : std::nullopt;
  app.finderFace = character ? character->face : FinderFace();
  app.pausedFinderFace = std::nullopt;
  app.style = character ? character->style : Style();
  app.badgeOptions = character ? character->badges : std::nullopt;
  app.showsOriginal = std::nullopt;
  try {
    core_.saveLocalApps();
  } catch (...) {
    // The whole record goes back, including the paused face and the link, before the error reaches
    // the caller.
    core_.editableLocalApps()[*index] = kept;
    throw;
  }
  emit core_.localAppsChanged();
  core_.syncLocalTiles();
}

void FinderStore::deleteCharacter(const QUuid& id) {
  std::vector<FinderCharacter> characters = readCharacters();
  std::erase_if(characters, [&](const FinderCharacter& each) { return each.id == id; });
  // The list loses the character before the app list is saved below, so the write-back hook cannot
  // store it again.
  writeCharacters(std::move(characters));
  std::vector<LocalApp>& apps = core_.editableLocalApps();
  const auto app = std::ranges::find(apps, std::optional(id), &LocalApp::editingCharacterID);
  if (app == apps.end()) return;
  // The look stays on the Finder, no longer linked, so the tiles keep what they show.
  app->editingCharacterID = std::nullopt;
  emit core_.localAppsChanged();
  core_.saveLocalApps();
}

// Switches the live face on or off, or changes it. Switching off parks the current face in
// pausedFinderFace, from which addFinder takes it back.
void FinderStore::setFinder(const std::optional<FinderFace>& face, const QUuid& id) {
  std::vector<LocalApp>& apps = core_.editableLocalApps();
  const auto found =
      std::ranges::find_if(apps, [&](const LocalApp& app) { return app.id == id && app.bundleID == kFinderBundleID; });
  if (found == apps.end() || found->finderFace == face) return;
  const bool switches = found->finderFace.has_value() != face.has_value();
  // Copied before the edits, as `found` points at the record that is changed in place.
  const LocalApp before = *found;
  // Must precede the next assignment, which overwrites the face being parked.
  found->pausedFinderFace = face ? std::nullopt : found->finderFace;
  found->finderFace = face;
  found->migrateFinderFinish();
  emit core_.localAppsChanged();
  if (switches) {
    core_.applyLocal(id);
    return;
  }
  // The tiles get the new face at once while the save waits; a record that shows the original
  // gives them none.
  tiles_.configure(found->showsOriginal == true ? std::nullopt : std::optional(*found));
  core_.scheduleLocalSave(id, kFaceSaveDelay, before, [this] { core_.saveWaitingEdits(); });
}

// The first callback tells whether a record already has a live face. The second switches it on
// with the parked face, or with the original one when none was parked.
void FinderStore::addFinder() {
  // The bundle's path without the directory URL's trailing "/", which the bundle reader refuses.
  core_.addLiveIcon(
      QUrl::fromLocalFile(standardPath(FinderTiles::url(core_.system().places))), "Finder",
      [](const LocalApp& app) { return app.finderFace.has_value(); },
      [this](const LocalApp& app) { setFinder(app.pausedFinderFace.value_or(FinderFace::original), app.id); });
}

}  // namespace kd
