#include "app/ModelSelection.h"

#include "live/ai/ProductInstallation.h"
#include "model/Model.h"
#include "platform/System.h"

#include <QFileInfo>

namespace kd {

namespace {

std::string resolved(const std::string& path) {
  const QString canonical = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical.toStdString();
}

}  // namespace

bool selectionRestored(const Model& model) {
  if (const auto app = model.localApp()) return app->showsOriginal.value_or(false);
  if (const auto profile = model.profile()) return profile->showsOriginal.value_or(false);
  return false;
}

std::optional<std::string> selectionAppPath(const Model& model) {
  if (const auto app = model.localApp()) {
    if (app->url.isLocalFile()) return resolved(app->url.toLocalFile().toStdString());
    return std::nullopt;
  }
  if (const auto profile = model.profile()) {
    const auto path = installedPath(profile->product, model.system().installedApps, model.system().places);
    if (path) return resolved(*path);
  }
  return std::nullopt;
}

}  // namespace kd
