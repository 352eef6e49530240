// The app-list operations of the Model: selecting, adding, editing with a delayed
// save, the separate dark style, removing, exporting, following the system's
// appearance and writing "local-apps.json".
#include "artwork/compositor/PngData.h"
#include "dock/CustomTiles.h"
#include "dock/native/InstalledAppBundle.h"
#include "finish/LocalAppArtwork.h"
#include "json/FileError.h"
#include "json/JsonFile.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/store/MusicStore.h"
#include "model/CaptureLocalApp.h"
#include "model/Model.h"
#include "model/core/LocalAppError.h"
#include "platform/ResolvedPath.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"
#include "settings/VelmoraIcon.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace kd {
namespace {

// Each edit hands this pause to scheduleLocalSave. Under the test fixture's pauseScale of 0.1 it
// lasts 35 ms.
constexpr auto kStyleSaveDelay = std::chrono::milliseconds(350);

// The folder the last exported icon went to.
const DefaultsKey<std::string> kExportFolderKey{"exportFolder", ""};

// The player options of a music player just turned on: the album cover stays off
// until the user turns it on.
PlayerOptions newPlayerOptions() {
  PlayerOptions options;
  options.albumArtwork = false;
  return options;
}

// What the user shapes by dragging decorations on the canvas.
bool placementDiffers(const Style& a, const Style& b) {
  // A style without a dress-up compares as an empty one, so adding a dress-up whose four placement
  // fields are still at their defaults is no placement change.
  const DressUp none;
  const DressUp& x = a.dressUp ? *a.dressUp : none;
  const DressUp& y = b.dressUp ? *b.dressUp : none;
  return x.sprigPlacements != y.sprigPlacements || x.wireOffsets != y.wireOffsets ||
         x.insertedPoints != y.insertedPoints || x.removedPoints != y.removedPoints;
}

}  // namespace

// Returns early when the appearance is the stored one, so a repeated notice reconfigures nothing.
// The editing appearance is left alone: a user at work on the light style stays there when the
// system turns dark.
void Model::refreshSystemIconAppearance() {
  const IconAppearance current = iconAppearanceNow();
  if (current == systemIconAppearance()) return;
  core_.setSystemIconAppearance(current);
  const std::vector<LocalApp> applied = appliedLocalApps();
  customTiles_->configure(applied);
  core_.services_.ownIcon.setHasCustomArtwork(
      std::ranges::any_of(applied, [&](const LocalApp& app) { return isOwnApp(app) && app.hasEdits(); }));
  core_.services_.ownIcon.refreshDockAnimation();
}

void Model::selectLocal(const LocalApp& app) {
  // With a separate dark style the editor opens on the style now on display; otherwise on the
  // light one. An unset separateDarkAppearance counts as off.
  setEditingAppearance(app.supportsAppearanceVariants() && app.separateDarkAppearance == true ? systemIconAppearance()
                                                                                              : IconAppearance::light);
  setSelectedProfile(app.id);
  setSample(false);
  // The failure of a delayed save is kept per app, so it shows again on each selection, and
  // selecting an app without one clears the note.
  const auto error = localErrors().find(app.id);
  setNote(error == localErrors().end() ? std::string() : error->second);
}

void Model::dismissLiveSuggestion(const LocalApp& app) {
  const auto index = localIndex(app.id);
  if (!index) return;
  // The optional itself is kept, so a failed save brings back "unset" and not false.
  const std::optional<bool> former = core_.editableLocalApps()[*index].liveSuggestionDismissed;
  core_.editableLocalApps()[*index].liveSuggestionDismissed = true;
  emit localAppsChanged();
  try {
    core_.saveLocalApps();
  } catch (const std::exception& error) {
    core_.editableLocalApps()[*index].liveSuggestionDismissed = former;
    emit localAppsChanged();
    core_.report(error);
  }
}

void Model::pickLocalApp() {
  const std::vector<std::string> chosen = core_.services_.system.filePanels.chooseFiles(
      {.allowedTypes = {platform::FileType::applicationBundle},
       .directory = core_.services_.system.places.fixedPath("/Applications"),
       .prompt = "Add App"});
  if (chosen.empty()) return;
  try {
    // The link is resolved before adding, so the record holds the bundle's own path: "Editor
    // link.app" pointing to Editor.app is stored as Editor.app.
    addLocalApp(QUrl::fromLocalFile(platform::resolvedPath(QString::fromStdString(chosen.front()))), false);
  } catch (const std::exception& error) {
    core_.report(error);
  }
}

// Tries a live profile first, then a listed record, then captures a new one; the first match ends
// the search. If the capture or the save fails, the list is put back as it was and the exception
// goes on to the caller, which must catch it.
void Model::addLocalApp(const QUrl& url, bool enablePlayback) {
  const QString path = standardPath(url);
  for (const LiveProfile& profile : profiles()) {
    if (standardPath(profileApp(profile, core_.services_.system.installedApps, core_.services_.system.places)) ==
        path) {
      ai_->selectProfile(profile);
      return;
    }
  }

  // Matching goes through the bundle and not through equal path strings, so a link to a listed app
  // finds its record and adds no second one.
  const InstalledAppBundle bundle(url.toLocalFile().toStdString());
  for (std::size_t index = 0; index < localApps().size(); ++index) {
    if (!bundle.matches(localApps()[index].url.toLocalFile().toStdString())) continue;
    // Options that already exist are kept as the user set them, and nothing is written.
    if (enablePlayback && !core_.editableLocalApps()[index].playback) {
      core_.editableLocalApps()[index].playback = newPlayerOptions();
      emit localAppsChanged();
      try {
        core_.saveLocalApps();
      } catch (...) {
        // A plain reset is a full undo, because this branch is entered only when playback was
        // empty.
        core_.editableLocalApps()[index].playback.reset();
        emit localAppsChanged();
        throw;
      }
      syncLocalTiles();
    }
    selectLocal(core_.editableLocalApps()[index]);
    core_.showSetAsideNotice();
    return;
  }

  // Throws before the list is touched, so a file that is no application leaves neither a record
  // nor a written list.
  LocalApp app = captureLocalApp(url, core_.services_.system.installedApps);
  if (enablePlayback) app.playback = newPlayerOptions();
  core_.editableLocalApps().push_back(app);
  emit localAppsChanged();
  try {
    core_.saveLocalApps();
  } catch (...) {
    // The new record is the last one, so dropping the last undoes the addition.
    core_.editableLocalApps().pop_back();
    emit localAppsChanged();
    throw;
  }
  selectLocal(app);
  syncLocalTiles();
  core_.showSetAsideNotice();
}

// Changes the record in memory at once and leaves the writing to a delayed save. An equal style
// returns before the scheduling, so it doesn't restart a running pause. An index out of range
// throws from at().
void Model::editLocal(std::size_t index, const Style& value) {
  LocalApp& app = core_.editableLocalApps().at(index);
  const Style current = app.resolved(editingAppearance()).style;
  if (current == value) return;
  const bool placementChange = placementDiffers(current, value);
  // Copied before setStyle, because `app` refers to the list's own record and is changed in place.
  const LocalApp before = app;
  app.setStyle(value, editingAppearance());
  emit localAppsChanged();
  // While the dark style is edited under a light system, the Dock shows the other style, so a drag
  // must not move its overlay.
  const bool editsHiddenStyle = app.supportsAppearanceVariants() && app.separateDarkAppearance == true &&
                                editingAppearance() != systemIconAppearance();
  if (placementChange && !editsHiddenStyle) customTiles_->refreshPlacement(app.resolved(systemIconAppearance()));
  // The callback keeps the id and not the reference: the list may grow or shrink during the pause,
  // which would leave `app` dangling.
  const QUuid id = app.id;
  core_.scheduleLocalSave(id, kStyleSaveDelay, before, [this, id] { core_.applyLocal(id); });
}

void Model::setSeparateDarkAppearance(bool enabled) {
  if (!selectedProfile()) return;
  const auto index = localIndex(*selectedProfile());
  if (!index || !core_.editableLocalApps()[*index].supportsAppearanceVariants()) return;
  core_.changeLocalApps([&](std::vector<LocalApp>& apps) {
    LocalApp& app = apps[*index];
    // Only the first switch-on copies the light style. With light hue 10 and dark hue 70,
    // switching off and on again finds 70 and not 10.
    if (enabled && !app.darkStyle) app.darkStyle = app.style;
    app.separateDarkAppearance = enabled;
    setEditingAppearance(enabled ? systemIconAppearance() : IconAppearance::light);
  });
}

void Model::removeLocal(const LocalApp& app) {
  // The release comes first because it writes the player options still waiting into the record,
  // which must still be in the list. The delayed save is cancelled next, before the record goes.
  music_->release(app.id);
  core_.cancelLocalSave(app.id);
  const bool removed = core_.changeLocalApps([&](std::vector<LocalApp>& apps) {
    std::erase_if(apps, [&](const LocalApp& each) { return each.id == app.id; });
  });
  if (removed) ai_->newProfile();
}

void Model::exportLocal(const LocalApp& app) {
  // The panel opens where the last export went, else in the user's Pictures folder.
  std::string folder = core_.services_.defaults.get(kExportFolderKey);
  // A remembered folder that has since been deleted counts as none.
  if (folder.empty() || !QFileInfo(QString::fromStdString(folder)).isDir()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
  }
  const auto chosen = core_.services_.system.filePanels.chooseSaveFile(
      {.allowedTypes = {platform::FileType::png}, .suggestedName = app.name() + ".png", .directory = folder});
  if (!chosen) return;
  try {
    const QByteArray png = pngData(LocalAppArtwork(app, core_.services_.renderers).icon());
    // Thrown before the write, so an icon that can't be rendered leaves no file behind.
    if (png.isEmpty()) throw LocalAppError("Couldn’t render the icon.");
    writeFileAtomically(*chosen, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  } catch (const std::exception& error) {
    core_.report(error);
    // Leaves before the folder is remembered, so a failed export doesn't change where the next
    // panel opens.
    return;
  }
  const QFileInfo written(QString::fromStdString(*chosen));
  core_.services_.defaults.set(kExportFolderKey, written.absolutePath().toStdString());
  setNote("Saved to " + QDir::toNativeSeparators(written.absoluteFilePath()).toStdString());
}

}  // namespace kd
