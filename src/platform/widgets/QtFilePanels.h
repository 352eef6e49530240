// The open and save panels of the running program: Qt's file dialogs.
#pragma once

#include "platform/FilePanels.h"
#include "platform/desktop/InstalledApps.h"

namespace kd::platform {

class QtFilePanels final : public FilePanels {
 public:
  // `applicationFolders`: where applications live on this machine. Panels that offer
  // applications list them in their sidebar, and start in the first that exists when
  // the folder asked for does not (no "/Applications" on most Linux machines).
  // With `installed`, a panel that offers applications alone first lists the installed
  // ones by name and icon (ApplicationChooser), the file panel a click away.
  explicit QtFilePanels(std::vector<std::string> applicationFolders, const InstalledApps* installed = nullptr);

  std::vector<std::string> chooseFiles(const OpenPanelRequest& request) override;
  std::optional<std::string> chooseSaveFile(const SavePanelRequest& request) override;

 private:
  std::vector<std::string> chooseInFolders(const OpenPanelRequest& request);

  std::vector<std::string> applicationFolders_;
  const InstalledApps* installed_;
};

}  // namespace kd::platform
