/*
 * Reads application URLs out of a decoded Dock property list and narrows candidate URLs down to
 * distinct applications that exist. dockApplications() descends one nested dictionary per level
 * and drops an entry at the first level that does not fit, so its result may still name missing
 * files. lookTargets() sorts that out, comparing resolved paths instead of URLs.
 */
#include "looks/store/LookTargets.h"
#include "platform/ResolvedPath.h"

#include <QFileInfo>

#include <set>
#include <string>
#include <variant>

namespace kd {

namespace {

// Null both for an absent key and for a value of another type, so a caller can chain levels with
// one test each.
const platform::PlistDictionary* dictionaryIn(const platform::PlistDictionary& dictionary, std::string_view key) {
  const platform::PlistValue* value = platform::findPlistValue(dictionary, key);
  return value ? std::get_if<platform::PlistDictionary>(&value->value) : nullptr;
}

// The path with its links resolved and cleaned; a path that does not exist is only
// cleaned.
QString canonicalPath(const QUrl& url) { return platform::resolvedPath(url.toLocalFile()); }

}  // namespace

std::vector<QUrl> dockApplications(const platform::PlistDictionary& dock) {
  std::vector<QUrl> apps;
  const platform::PlistValue* persistent = platform::findPlistValue(dock, "persistent-apps");
  const auto* entries = persistent ? std::get_if<platform::PlistArray>(&persistent->value) : nullptr;
  if (!entries) return apps;
  for (const platform::PlistValue& entry : *entries) {
    const auto* tile = std::get_if<platform::PlistDictionary>(&entry.value);
    const platform::PlistDictionary* tileData = tile ? dictionaryIn(*tile, "tile-data") : nullptr;
    const platform::PlistDictionary* fileData = tileData ? dictionaryIn(*tileData, "file-data") : nullptr;
    const std::optional<std::string> text = fileData ? platform::plistString(*fileData, "_CFURLString") : std::nullopt;
    if (!text) continue;
    // A bare path such as "/Applications/A.app" parses as a valid URL but has no file scheme, so
    // isLocalFile() drops it.
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile()) apps.push_back(url);
  }
  return apps;
}

std::vector<QUrl> lookTargets(const std::vector<QUrl>& candidates, const std::vector<QUrl>& excluded) {
  std::set<QString> seen;
  // The excluded paths start off the set, so the single insert below rejects an excluded
  // application and a repeat alike.
  for (const QUrl& url : excluded) seen.insert(canonicalPath(url));
  std::vector<QUrl> targets;
  for (const QUrl& candidate : candidates) {
    const QString path = canonicalPath(candidate);
    // A bundle folder, or on Linux a desktop entry.
    const QString suffix = QFileInfo(path).suffix();
    // The comparison is case-sensitive: "Shout.APP" has the suffix "APP" and is passed over.
    if (suffix != QLatin1String("app") && suffix != QLatin1String("desktop")) continue;
    if (!seen.insert(path).second) continue;
    if (QFileInfo::exists(path)) targets.push_back(QUrl::fromLocalFile(path));
  }
  return targets;
}

}  // namespace kd
