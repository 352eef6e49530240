// The looks room's part of the store: the saved looks and the last look batch.
#pragma once

#include "looks/LookBatch.h"
#include "looks/SavedLook.h"

#include <optional>
#include <string>
#include <vector>

namespace kd {

class StoreCore;

class LooksStore {
 public:
  explicit LooksStore(StoreCore& core) : core_(core) {}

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

 private:
  StoreCore& core_;
  std::vector<SavedLook> savedLooks_;
  std::optional<LookBatch> lastLookBatch_;
  bool lookBatchBusy_ = false;
};

}  // namespace kd
