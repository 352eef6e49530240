// The Model's operations for saved looks and look batches.
#include "model/Model.h"
#include "shaders/ReadAppearanceFile.h"

#include <QFileInfo>

namespace kd {

std::vector<SavedLook> Model::readLooks() const {
  const std::string path = dir_ + "/looks.json";
  if (!QFileInfo::exists(QString::fromStdString(path))) return {};
  return readAppearanceFile<std::vector<SavedLook>>(path);
}

std::string Model::lookBatchURL() const { return dir_ + "/overlay-look-batch.json"; }

}  // namespace kd
