/*
 * Keeps the saved looks and the last look batch in step with their JSON files, and runs a batch
 * over the list of configured apps. A run works on a copy of the last batch: runItem() works out
 * each record, storeLookTarget() saves it, and the batch is recorded again with the outcome. An
 * apply first records the item as `writing` together with the app's previous record, which is what
 * a later run needs to finish or undo it. Without a batch read or recorded beforehand, a run does
 * nothing.
 */
#include "looks/store/LooksStore.h"

#include "json/JsonFile.h"
#include "model/core/LocalAppError.h"
#include "model/core/ReadAppearanceFile.h"
#include "model/core/StoreCore.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

namespace kd {

namespace {

std::string looksPath(const StoreCore& core) { return core.dir() + "/looks.json"; }

// The first configured record of the app at `url`.
std::vector<LocalApp>::const_iterator recordAt(const std::vector<LocalApp>& apps, const QUrl& url) {
  const QString path = standardPath(url);
  return std::find_if(apps.begin(), apps.end(), [&](const LocalApp& app) { return standardPath(app.url) == path; });
}

}  // namespace

// Keeps lookBatchBusy() true for one run, whichever way the run ends.
class LooksStore::Busy {
 public:
  explicit Busy(LooksStore& store) : store_(store) { store_.setBusy(true); }
  ~Busy() { store_.setBusy(false); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  LooksStore& store_;
};

LooksStore::LooksStore(StoreCore& core) : core_(core) {
  core_.addWrittenFile("looks.json");
  core_.addWrittenFile("overlay-look-batch.json");
  // Only the saved looks are registered here; the last batch stays unset until readLookBatch() or
  // recordBatch() is called.
  core_.addStartupReader([this] { readSavedLooks(); });
}

void LooksStore::readSavedLooks() {
  try {
    savedLooks_ = readLooks();
  } catch (const std::exception&) {
    // This empties only the list in memory. The file stays as it is, and saveLook() reads it again
    // for itself.
    savedLooks_.clear();
  }
}

void LooksStore::readLookBatch() {
  try {
    lastLookBatch_ = readAppearanceFile<LookBatch>(lookBatchURL());
  } catch (const std::exception&) {
    // No batch to undo: a missing or unreadable file only means none is kept.
  }
}

std::vector<SavedLook> LooksStore::readLooks() const {
  const std::string path = looksPath(core_);
  if (!QFileInfo::exists(QString::fromStdString(path))) return {};
  return readAppearanceFile<std::vector<SavedLook>>(path);
}

std::string LooksStore::lookBatchURL() const { return core_.dir() + "/overlay-look-batch.json"; }

void LooksStore::saveLook(const SavedLook& look) {
  // The file, not savedLooks(): a file that cannot be read must stop the save.
  std::vector<SavedLook> looks = readLooks();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const QString name = QString::fromStdString(look.name);
  for (const SavedLook& existing : looks) {
    // Without case, "dusk" compares equal to a stored "Dusk" and is refused.
    if (collator.compare(QString::fromStdString(existing.name), name) == 0) {
      throw LocalAppError("A look with that name already exists.");
    }
  }
  looks.push_back(look);
  // The write goes first because it may throw; the member takes over the list only once the file
  // holds it.
  writeJsonFile(looksPath(core_), looks);
  savedLooks_ = std::move(looks);
  emit savedLooksChanged();
}

void LooksStore::recordBatch(const LookBatch& batch) {
  writeJsonFile(lookBatchURL(), batch);
  lastLookBatch_ = batch;
  emit lookBatchChanged();
}

void LooksStore::setBusy(bool busy) {
  if (busy == lookBatchBusy_) return;
  lookBatchBusy_ = busy;
  emit lookBatchChanged();
}

void LooksStore::runLookBatch(const QUuid& id, bool undo) {
  if (lookBatchBusy_ || !lastLookBatch_ || lastLookBatch_->id != id) return;
  // A copy, because recordBatch() replaces lastLookBatch_ during the loop.
  LookBatch batch = *lastLookBatch_;
  // Once an undo is on record, applying again would put the look back on apps already restored.
  if (!undo && batch.undoStarted) return;
  const Busy busy(*this);
  // Reaches the file with the first item the run records.
  if (undo) batch.undoStarted = true;
  const IconAppearance appearance = batch.appearance.value_or(IconAppearance::light);
  for (std::size_t index = 0; index < batch.items.size(); ++index) {
    LookBatchItem item = batch.items[index];
    // An item still `writing` belongs to a run that stopped before recording its outcome, so an
    // apply takes it up again.
    const bool eligible = undo ? canUndo(item.outcome) : canRetry(item.outcome) || item.outcome == LookOutcome::writing;
    if (!eligible) continue;
    try {
      // The item goes in by reference, so the previous record taken there is kept even when the
      // item then fails.
      runItem(batch, index, item, undo, appearance);
      item.outcome = undo ? LookOutcome::restored : LookOutcome::applied;
      item.detail.reset();
    } catch (const std::exception& error) {
      item.outcome = undo ? LookOutcome::undoFailed : LookOutcome::failed;
      item.detail = error.what();
    }
    batch.items[index] = item;
    // Outside the try block, so a failed write ends the run instead of counting as the item's
    // failure. After a successful write, a kill costs at most the item in hand.
    recordBatch(batch);
  }
}

void LooksStore::runItem(LookBatch& batch, std::size_t index, LookBatchItem& item, bool undo,
                         IconAppearance appearance) {
  const std::optional<platform::InstalledApp> installed =
      core_.system().installedApps.application(item.target.url.toLocalFile().toStdString());
  // The path alone is not enough: another app may now stand there. An empty identifier fails even
  // if the target's is empty too.
  if (!installed || installed->identifier.empty() || installed->identifier != item.target.bundleID) {
    throw LocalAppError("The app has moved.");
  }

  const std::vector<LocalApp>& apps = core_.localApps();
  LocalApp app = item.previous.value_or(item.target);
  // An item left `writing` keeps the record taken before its change: the list may
  // carry the look by now.
  if (!undo && item.outcome != LookOutcome::writing) {
    // Taken from the list as it is now, since the app may have been edited after the batch was
    // made. No record leaves `previous` empty, and an undo then removes the one the apply added.
    const auto configured = recordAt(apps, item.target.url);
    item.previous = configured == apps.end() ? std::nullopt : std::optional<LocalApp>(*configured);
    app = item.previous.value_or(item.target);
    item.outcome = LookOutcome::writing;
    batch.items[index] = item;
    recordBatch(batch);
  }

  // Worked out again from the record before the change. An apply stores it; an undo compares it
  // with the current record to notice later edits.
  LocalApp expected = app;
  expected.setStyle(batch.look.applying(app.resolved(appearance).style), appearance);
  if (!undo) {
    storeLookTarget(expected, item.target.url);
    return;
  }

  const auto current =
      std::find_if(apps.begin(), apps.end(), [&](const LocalApp& each) { return each.id == expected.id; });
  std::optional<LocalApp> restored = item.previous;
  // If the record has gone from the list, there is nothing to compare, and `previous`, if there is
  // one, goes back whole.
  if (current != apps.end()) {
    const std::optional<Style> previousDark = item.previous ? item.previous->darkStyle : std::nullopt;
    // The previous style counts as unedited too. If an apply was killed after recording `writing`
    // but before saving the list, the app still has its old style, and the undo must succeed
    // without a change.
    const bool unedited =
        (current->style == expected.style || (item.previous && current->style == item.previous->style)) &&
        (current->darkStyle == expected.darkStyle || current->darkStyle == previousDark) &&
        current->separateDarkAppearance == expected.separateDarkAppearance;
    if (!unedited) throw LocalAppError("The appearance was edited after applying the look.");
    // Only the look's part goes back; options changed since (live icons, badges, the
    // Finder's face) stay as they are now.
    if (restored) {
      LocalApp now = *current;
      now.style = restored->style;
      now.darkStyle = restored->darkStyle;
      now.separateDarkAppearance = restored->separateDarkAppearance;
      restored = std::move(now);
    }
  }
  storeLookTarget(restored, item.target.url);
}

void LooksStore::storeLookTarget(const std::optional<LocalApp>& app, const QUrl& url) {
  // A full copy from before the edit, put back if the save throws.
  const std::vector<LocalApp> kept = core_.localApps();
  std::vector<LocalApp>& apps = core_.editableLocalApps();
  // Turns the constant iterator into one that can edit, by its offset; "not found" becomes
  // apps.end().
  const auto found = apps.begin() + (recordAt(apps, url) - apps.cbegin());
  if (found != apps.end()) {
    if (app) {
      *found = *app;
    } else {
      apps.erase(found);
    }
  } else if (app) {
    apps.push_back(*app);
  }
  emit core_.localAppsChanged();
  try {
    core_.saveLocalApps();
  } catch (...) {
    core_.setLocalApps(kept);
    throw;
  }
  // Reached only after a successful save, so the tiles are not synchronised to a list that was
  // rolled back.
  core_.syncLocalTiles();
}

}  // namespace kd
