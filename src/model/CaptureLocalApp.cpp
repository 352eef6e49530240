/*
 * Turns a chosen path into a new app record: it looks the application up, encodes its icon and
 * then notes whether a custom icon file is present. A failed lookup or an empty icon throws before
 * the record is built, so no partial record gets out.
 */
#include "model/CaptureLocalApp.h"

#include "artwork/compositor/PngData.h"
#include "model/core/LocalAppError.h"
#include "platform/ResolvedPath.h"

#include <filesystem>
#include <system_error>

namespace kd {

LocalApp captureLocalApp(const QUrl& url, const platform::InstalledApps& apps) {
  const std::string path = url.toLocalFile().toStdString();
  const auto app = apps.application(path);
  if (!app) {
    const std::string refusal = apps.refusal(path);
    throw LocalAppError(
        refusal.empty() ? "Choose an application: a desktop entry (.desktop file) or an application bundle." : refusal);
  }

  const QByteArray png = pngData(apps.icon(platform::resolvedPath(path), 1024));
  if (png.isEmpty()) throw LocalAppError("Couldn’t read the app icon.");

  // With the error code passed in, a path that cannot be examined counts as having no custom icon
  // instead of throwing.
  std::error_code error;
  const bool customIcon =
      std::filesystem::exists(std::filesystem::path(path) / std::string(platform::kCustomIconFile), error);
  return LocalApp{.id = QUuid::createUuid(),
                  .url = url,
                  .bundleID = app->identifier,
                  .original = png,
                  .hadCustomIcon = customIcon,
                  // Shown wherever the record's name is, in place of the entry's file id.
                  .displayName = path.ends_with(".desktop") ? app->displayName : std::string()};
}

}  // namespace kd
