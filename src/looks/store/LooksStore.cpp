#include "looks/store/LooksStore.h"

#include "model/core/StoreCore.h"
#include "shaders/ReadAppearanceFile.h"

#include <QFileInfo>

namespace kd {

void LooksStore::readSavedLooks() {
  try {
    savedLooks_ = readLooks();
  } catch (const std::exception&) {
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
  const std::string path = core_.dir() + "/looks.json";
  if (!QFileInfo::exists(QString::fromStdString(path))) return {};
  return readAppearanceFile<std::vector<SavedLook>>(path);
}

std::string LooksStore::lookBatchURL() const { return core_.dir() + "/overlay-look-batch.json"; }

}  // namespace kd
