/*
 * Builds the paths where applications and preferences are looked up, either from the running
 * environment or wholly below one folder. Both factories fill the same fields, so fixedPath() and
 * bundleFolders() work alike for each.
 */
#include "platform/SystemPlaces.h"

#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

#include <exception>

namespace kd::platform {

std::string SystemPlaces::fixedPath(std::string_view path) const {
  // Joining would double the slash: "/" and "/Applications" would give "//Applications". A root of
  // "/tmp/t" gives "/tmp/t/Applications".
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
  // Qt lists the user's own folder first, which keeps the winning folder in front.
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    places.applicationFolders.push_back(folder.toStdString());
  }
  try {
    places.preferences = systemStandInFolder() + "/preferences";
  } catch (const std::exception&) {
    // No private temporary folder: no preference domains are read.
  }
  return places;
}

SystemPlaces SystemPlaces::inside(const std::string& folder) {
  SystemPlaces places;
  places.root = folder;
  places.home = folder + "/home";
  places.applicationFolders = {places.home + "/.local/share/applications", folder + "/usr/share/applications"};
  places.preferences = folder + "/preferences";
  return places;
}

}  // namespace kd::platform
