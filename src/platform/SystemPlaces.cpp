#include "platform/SystemPlaces.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdlib>

namespace kd::platform {
namespace {

// The locale that the desktop entry standard matches names against: the first
// set of LC_ALL, LC_MESSAGES and LANG, without its encoding (".UTF-8").
std::string messageLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string locale = value;
    const auto dot = locale.find('.');
    if (dot != std::string::npos) {
      const auto at = locale.find('@', dot);
      locale.erase(dot, at == std::string::npos ? std::string::npos : at - dot);
    }
    return locale == "C" || locale == "POSIX" ? std::string() : locale;
  }
  return {};
}

}  // namespace

std::string SystemPlaces::fixedPath(std::string_view path) const {
  if (root == "/") return std::string(path);
  return root + std::string(path);
}

std::vector<std::string> SystemPlaces::bundleFolders() const {
  return {fixedPath("/Applications"), home + "/Applications", fixedPath("/System/Applications"),
          fixedPath("/System/Library/CoreServices")};
}

SystemPlaces SystemPlaces::fromEnvironment() {
  SystemPlaces places;
  places.home = QDir::homePath().toStdString();
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    places.applicationFolders.push_back(folder.toStdString());
  }
  places.locale = messageLocale();
  return places;
}

SystemPlaces SystemPlaces::inside(const std::string& folder) {
  SystemPlaces places;
  places.root = folder;
  places.home = folder + "/home";
  places.applicationFolders = {places.home + "/.local/share/applications", folder + "/usr/share/applications"};
  return places;
}

}  // namespace kd::platform
