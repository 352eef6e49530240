/*
 * Keeps one table of application names for the whole process, keyed by URL text, and holds its
 * lock for each lookup or change.
 */
#include "records/AppNames.h"

#include <QString>
#include <QUrl>

#include <map>
#include <mutex>

namespace kd {
namespace {

// Shared by the editor and the share renderers' worker threads, hence the lock.
struct AppNameTable {
  std::mutex lock;
  std::map<QString, std::string> names;
};

AppNameTable& appNameTable() {
  static AppNameTable table;
  return table;
}

}  // namespace

void rememberAppName(const QUrl& url, const std::string& name) {
  AppNameTable& table = appNameTable();
  const std::scoped_lock held(table.lock);
  const QString key = url.toString(QUrl::StripTrailingSlash);
  if (name.empty()) {
    table.names.erase(key);
  } else {
    table.names[key] = name;
  }
}

std::optional<std::string> rememberedAppName(const QUrl& url) {
  AppNameTable& table = appNameTable();
  const std::scoped_lock held(table.lock);
  const auto found = table.names.find(url.toString(QUrl::StripTrailingSlash));
  if (found == table.names.end()) return std::nullopt;
  return found->second;
}

}  // namespace kd
