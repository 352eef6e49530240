// The looks room's part of the store: the saved looks, the last look batch, and the
// run that lays a batch's look onto its apps or takes it off again. Every file is
// written whole and atomically, and the batch file ahead of each change to an app, so
// that a run killed at any moment can be finished or undone by the next one.
#pragma once

#include "looks/LookBatch.h"
#include "looks/SavedLook.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace kd {

class StoreCore;

class LooksStore : public QObject {
  Q_OBJECT
 public:
  // Reads the saved looks at start-up.
  explicit LooksStore(StoreCore& core);

  const std::vector<SavedLook>& savedLooks() const { return savedLooks_; }
  const std::optional<LookBatch>& lastLookBatch() const { return lastLookBatch_; }
  bool lookBatchBusy() const { return lookBatchBusy_; }
  // Reads "looks.json" at start-up; an unreadable file leaves none.
  void readSavedLooks();
  // Reads the last look batch at start-up; a missing or unreadable file keeps none.
  void readLookBatch();
  // "looks.json"; none when absent. Throws.
  std::vector<SavedLook> readLooks() const;
  std::string lookBatchURL() const;

  // Appends the look to "looks.json", read afresh, and to savedLooks(). Throws
  // LocalAppError for a name the file holds already (compared without case), and the
  // read or write error; the file and savedLooks() are unchanged then, so a damaged
  // file is never replaced.
  void saveLook(const SavedLook& look);
  // Writes the batch file, and only then makes the batch the last one. Throws.
  void recordBatch(const LookBatch& batch);
  // Applies the last batch, when its id is `id`, to each of its items that has not
  // changed its app yet, or undoes each item that may have. Each app's failure is
  // kept in its item; throws only when the batch file cannot be written after an
  // item, and the run stops there. Returns at once while a run is busy, and an apply
  // run returns at once once undo has started.
  void runLookBatch(const QUuid& id, bool undo);

 signals:
  void savedLooksChanged();
  // The last batch, or whether a run is busy, changed.
  void lookBatchChanged();

 private:
  class Busy;

  // Runs one item, recording it as `writing` first when it applies; throws why the
  // item failed.
  void runItem(LookBatch& batch, std::size_t index, LookBatchItem& item, bool undo, IconAppearance appearance);
  // Puts the record of the app at `url` into the list (or takes it out), saves the
  // list and synchronises the presenters. Throws; the list is unchanged then.
  void storeLookTarget(const std::optional<LocalApp>& app, const QUrl& url);
  void setBusy(bool busy);

  StoreCore& core_;
  std::vector<SavedLook> savedLooks_;
  std::optional<LookBatch> lastLookBatch_;
  bool lookBatchBusy_ = false;
};

}  // namespace kd
