/*
 * Both functions ask for the selected local app first and turn to the AI store's profile only when
 * there is none, so a local app's answer is final.
 */
#include "app/ModelSelection.h"

#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "model/Model.h"
#include "platform/ResolvedPath.h"
#include "platform/desktop/System.h"

namespace kd {

bool selectionRestored(const Model& model) {
  if (const auto app = model.localApp()) return app->showsOriginal.value_or(false);
  if (const auto profile = model.ai().profile()) return profile->showsOriginal.value_or(false);
  return false;
}

std::optional<std::string> selectionAppPath(const Model& model) {
  if (const auto app = model.localApp()) {
    if (app->url.isLocalFile()) return platform::resolvedPath(app->url.toLocalFile().toStdString());
    // An app whose URL isn't a local file has no path, and the profile isn't tried instead.
    return std::nullopt;
  }
  if (const auto profile = model.ai().profile()) {
    const auto path = installedPath(profile->product, model.system().installedApps, model.system().places);
    if (path) return platform::resolvedPath(*path);
  }
  return std::nullopt;
}

}  // namespace kd
