#include "platform/LinuxSystem.h"

namespace kd::platform {
namespace {

// Where the panels look for applications: the bundle folders, then the XDG
// application folders.
std::vector<std::string> applicationFolders(const SystemPlaces& places) {
  std::vector<std::string> folders = places.bundleFolders();
  folders.insert(folders.end(), places.applicationFolders.begin(), places.applicationFolders.end());
  return folders;
}

}  // namespace

LinuxSystem::LinuxSystem(const SystemPlaces& places)
    : installedApps_(places),
      appearance_(QDBusConnection::sessionBus()),
      wake_(QDBusConnection::systemBus()),
      filePanels_(applicationFolders(places)),
      system_{places, installedApps_, appearance_, wake_, filePanels_} {}

}  // namespace kd::platform
