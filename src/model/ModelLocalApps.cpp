// The app-list operations of the Model: selecting, adding, editing with a delayed
// save, the separate dark style, removing, exporting, following the system's
// appearance and writing "local-apps.json".
#include "artwork/compositor/PngData.h"
#include "dock/CustomTiles.h"
#include "dock/InstalledAppBundle.h"
#include "finish/LocalAppArtwork.h"
#include "json/FileError.h"
#include "json/JsonFile.h"
#include "live/ai/ProductInstallation.h"
#include "live/music/PlayerOptionsEditor.h"
#include "model/CaptureLocalApp.h"
#include "model/LocalAppError.h"
#include "model/Model.h"
#include "platform/System.h"
#include "records/StandardPath.h"
#include "settings/VelmoraIcon.h"

#include <QDateTime>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace kd {
namespace {

constexpr auto kStyleSaveDelay = std::chrono::milliseconds(350);

// The player options of a music player just turned on: the album cover stays off
// until the user turns it on.
PlayerOptions newPlayerOptions() {
  PlayerOptions options;
  options.albumArtwork = false;
  return options;
}

// What the user shapes by dragging decorations on the canvas.
bool placementDiffers(const Style& a, const Style& b) {
  const DressUp none;
  const DressUp& x = a.dressUp ? *a.dressUp : none;
  const DressUp& y = b.dressUp ? *b.dressUp : none;
  return x.sprigPlacements != y.sprigPlacements || x.wireOffsets != y.wireOffsets ||
         x.insertedPoints != y.insertedPoints || x.removedPoints != y.removedPoints;
}

}  // namespace

std::optional<LocalApp> Model::localApp() const {
  if (!selectedProfile_) return std::nullopt;
  const auto index = localIndex(*selectedProfile_);
  if (!index) return std::nullopt;
  return localApps_[*index].resolved(editingAppearance_);
}

std::vector<LocalApp> Model::displayedLocalApps() const {
  std::vector<LocalApp> apps;
  apps.reserve(localApps_.size());
  for (const LocalApp& app : localApps_) apps.push_back(app.resolved(systemIconAppearance_));
  return apps;
}

void Model::saveLocalApps() {
  try {
    saveEditedCharacter();
    writeListFile("local-apps.json", encodeJsonText(localApps_, localAppsBytes_), localAppsSetAsidePending_,
                  "The app list");
  } catch (...) {
    lastLocalSaveFailed_ = true;
    throw;
  }
  lastLocalSaveFailed_ = false;
  recordAppIconProgress(true);
}

void Model::writeListFile(const std::string& name, const std::string& text, bool& setAsidePending,
                          const std::string& what) {
  const std::string path = dir_ + "/" + name;
  if (setAsidePending) {
    const std::string aside =
        path + ".unreadable-" + QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'").toStdString();
    // Never replaces a file already there: an earlier one set aside stays.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0 && errno != ENOENT) {
      throw FileError(aside, errno, true);
    }
    setAsidePending = false;
    setAsideNotice_ = what + " that couldn’t be read was kept as " + aside + ".";
    setNote(setAsideNotice_);
  }
  writeFileAtomically(path, text);
  if (name == "local-apps.json") localAppsBytes_ = text.size();
}

void Model::refreshSystemIconAppearance() {
  const IconAppearance current = iconAppearanceNow();
  if (current == systemIconAppearance_) return;
  systemIconAppearance_ = current;
  emit systemIconAppearanceChanged();
  const std::vector<LocalApp> applied = appliedLocalApps();
  customTiles_->configure(applied);
  services_.ownIcon.setHasCustomArtwork(
      std::ranges::any_of(applied, [&](const LocalApp& app) { return isOwnApp(app) && app.hasEdits(); }));
  services_.ownIcon.refreshDockAnimation();
}

void Model::selectLocal(const LocalApp& app) {
  setEditingAppearance(app.supportsAppearanceVariants() && app.separateDarkAppearance == true ? systemIconAppearance_
                                                                                              : IconAppearance::light);
  setSelectedProfile(app.id);
  setSample(false);
  const auto error = localErrors_.find(app.id);
  setNote(error == localErrors_.end() ? std::string() : error->second);
}

void Model::dismissLiveSuggestion(const LocalApp& app) {
  const auto index = localIndex(app.id);
  if (!index) return;
  const std::optional<bool> former = localApps_[*index].liveSuggestionDismissed;
  localApps_[*index].liveSuggestionDismissed = true;
  emit localAppsChanged();
  try {
    saveLocalApps();
  } catch (const std::exception& error) {
    localApps_[*index].liveSuggestionDismissed = former;
    emit localAppsChanged();
    report(error);
  }
}

void Model::pickLocalApp() {
  const std::vector<std::string> chosen =
      services_.system.filePanels.chooseFiles({.allowedTypes = {platform::FileType::applicationBundle},
                                               .directory = services_.system.places.fixedPath("/Applications"),
                                               .prompt = "Add App"});
  if (chosen.empty()) return;
  const QString resolved = QFileInfo(QString::fromStdString(chosen.front())).canonicalFilePath();
  try {
    addLocalApp(QUrl::fromLocalFile(resolved.isEmpty() ? QString::fromStdString(chosen.front()) : resolved), false);
  } catch (const std::exception& error) {
    report(error);
  }
}

void Model::addLocalApp(const QUrl& url, bool enablePlayback) {
  const QString path = standardPath(url);
  for (const LiveProfile& profile : profiles_) {
    if (standardPath(profileApp(profile, services_.system.installedApps, services_.system.places)) == path) {
      selectProfile(profile);
      return;
    }
  }

  const InstalledAppBundle bundle(url.toLocalFile().toStdString());
  for (std::size_t index = 0; index < localApps_.size(); ++index) {
    if (!bundle.matches(localApps_[index].url.toLocalFile().toStdString())) continue;
    if (enablePlayback && !localApps_[index].playback) {
      localApps_[index].playback = newPlayerOptions();
      emit localAppsChanged();
      try {
        saveLocalApps();
      } catch (...) {
        localApps_[index].playback.reset();
        emit localAppsChanged();
        throw;
      }
      syncLocalTiles();
    }
    selectLocal(localApps_[index]);
    showSetAsideNotice();
    return;
  }

  LocalApp app = captureLocalApp(url, services_.system.installedApps);
  if (enablePlayback) app.playback = newPlayerOptions();
  localApps_.push_back(app);
  emit localAppsChanged();
  try {
    saveLocalApps();
  } catch (...) {
    localApps_.pop_back();
    emit localAppsChanged();
    throw;
  }
  selectLocal(app);
  syncLocalTiles();
  showSetAsideNotice();
}

// The selection just cleared the status line; where an unreadable list went must
// still be told.
void Model::showSetAsideNotice() {
  if (!setAsideNotice_.empty()) setNote(std::exchange(setAsideNotice_, {}));
}

void Model::editLocal(std::size_t index, const Style& value) {
  LocalApp& app = localApps_.at(index);
  const Style current = app.resolved(editingAppearance_).style;
  if (current == value) return;
  const bool placementChange = placementDiffers(current, value);
  const LocalApp before = app;
  app.setStyle(value, editingAppearance_);
  emit localAppsChanged();
  const bool editsHiddenStyle = app.supportsAppearanceVariants() && app.separateDarkAppearance == true &&
                                editingAppearance_ != systemIconAppearance_;
  if (placementChange && !editsHiddenStyle) customTiles_->refreshPlacement(app.resolved(systemIconAppearance_));
  const QUuid id = app.id;
  scheduleLocalSave(id, kStyleSaveDelay, before, [this, id] { applyLocal(id); });
}

void Model::applyLocal(const QUuid& id, bool) {
  if (!saveWaitingEdits()) {
    localErrors_[id] = note_;
    emit localErrorsChanged();
    return;
  }
  syncLocalTiles();
  if (localErrors_.erase(id)) emit localErrorsChanged();
}

bool Model::saveWaitingEdits() {
  try {
    saveLocalApps();
    return true;
  } catch (const std::exception& error) {
    report(error);
    // A value that no file can hold (a number that is not finite) would make every
    // later save fail: the waiting edits that carry one go back.
    if (dynamic_cast<const JsonError*>(&error)) restoreUnwritableEdits();
    return false;
  }
}

bool Model::changeLocalApps(const std::function<void(std::vector<LocalApp>&)>& change) {
  const std::vector<LocalApp> kept = localApps_;
  change(localApps_);
  emit localAppsChanged();
  try {
    saveLocalApps();
  } catch (const std::exception& error) {
    setLocalApps(kept);
    report(error);
    return false;
  }
  syncLocalTiles();
  return true;
}

void Model::restoreUnwritableEdits() {
  bool restored = false;
  for (const auto& [id, waiting] : pendingLocal_) {
    const auto index = localIndex(id);
    if (!index) continue;
    try {
      encodeJsonText(localApps_[*index]);
    } catch (const JsonError&) {
      localApps_[*index] = waiting.before;
      restored = true;
    }
  }
  if (!restored) return;
  emit localAppsChanged();
  syncLocalTiles();
}

void Model::setSeparateDarkAppearance(bool enabled) {
  if (!selectedProfile_) return;
  const auto index = localIndex(*selectedProfile_);
  if (!index || !localApps_[*index].supportsAppearanceVariants()) return;
  changeLocalApps([&](std::vector<LocalApp>& apps) {
    LocalApp& app = apps[*index];
    if (enabled && !app.darkStyle) app.darkStyle = app.style;
    app.separateDarkAppearance = enabled;
    setEditingAppearance(enabled ? systemIconAppearance_ : IconAppearance::light);
  });
}

void Model::removeLocal(const LocalApp& app) {
  if (const auto editor = playerEditors_.extract(app.id)) editor.mapped()->flush();
  cancelLocalSave(app.id);
  const bool removed = changeLocalApps([&](std::vector<LocalApp>& apps) {
    std::erase_if(apps, [&](const LocalApp& each) { return each.id == app.id; });
  });
  if (removed) newProfile();
}

void Model::exportLocal(const LocalApp& app) {
  const auto chosen = services_.system.filePanels.chooseSaveFile(
      {.allowedTypes = {platform::FileType::png}, .suggestedName = app.name() + ".png"});
  if (!chosen) return;
  try {
    const QByteArray png = pngData(LocalAppArtwork(app).icon());
    if (png.isEmpty()) throw LocalAppError("Couldn’t render the icon.");
    writeFileAtomically(*chosen, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  } catch (const std::exception& error) {
    report(error);
  }
}

}  // namespace kd
