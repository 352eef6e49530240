/*
 * Reads a property list into its top-level dictionary, each failure giving an empty one, and finds
 * the program's own application by the identifier held there.
 */
#include "app/BundleInfo.h"

#include "platform/ParsePlist.h"
#include "platform/desktop/InstalledApps.h"

#include <QFile>

namespace kd {

platform::PlistDictionary readBundleInfo(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::optional<platform::PlistValue> root = platform::parsePlist(file.readAll());
  if (!root) return {};
  // The dictionary lies inside the local root, so it is moved out, not copied.
  if (auto* dictionary = std::get_if<platform::PlistDictionary>(&root->value)) return std::move(*dictionary);
  return {};
}

std::string ownApplicationPath(const platform::InstalledApps& apps, const platform::PlistDictionary& info) {
  return apps.applicationPath(platform::plistString(info, kBundleIdentifierKey).value_or("")).value_or("");
}

}  // namespace kd
