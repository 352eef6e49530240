// The installed applications of a Linux machine: macOS-style bundles in the fixed
// application folders under the root (none unless someone put them there) and the
// desktop entries of the XDG application folders, with their icons from the bundle's
// resources, an absolute icon path or the icon theme.
#pragma once

#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"

namespace kd::platform {

class LinuxInstalledApps final : public InstalledApps {
 public:
  explicit LinuxInstalledApps(SystemPlaces places);

  // A bundle folder, or a ".desktop" file of type Application that GIO would start,
  // with a Name, not Hidden, its TryExec and Exec programs installed. Its identifier
  // is the desktop file id: the path inside the application folder that holds it
  // with "/" turned into "-", else the file name, without ".desktop".
  std::optional<InstalledApp> application(const std::string& path) const override;
  std::string refusal(const std::string& path) const override;
  // The first bundle with the identifier directly inside the bundle folders of the
  // places, in their order; else "<identifier>.desktop" in the first application folder that has it (a Hidden
  // entry there hides the ones below it); else, for the bundle identifier of a known
  // application, the first of its Linux desktop ids found that way.
  std::optional<std::string> applicationPath(std::string_view identifier) const override;
  // The bundles of the bundle folders, then the desktop entries directly inside the
  // application folders: one per desktop file id (the first folder's wins), leaving
  // out refused entries and those that ask to stay out of menus.
  std::vector<InstalledApp> applications() const override;
  // A bundle's icon resource; a desktop entry's icon file (an absolute Icon path) or
  // theme icon ("name" for "name.png" too), in its largest representation; else the
  // generic application icon.
  QImage icon(const std::string& path, int side) const override;
  std::optional<std::string> resourcePath(const std::string& bundlePath, std::string_view name,
                                          std::string_view extension) const override;

 private:
  std::string desktopId(const std::string& path) const;
  // "<id>.desktop" in the first application folder that has it, when it is an application.
  std::optional<std::string> desktopEntryPath(std::string_view id) const;

  SystemPlaces places_;
};

}  // namespace kd::platform
