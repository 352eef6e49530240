// Passing a file on through the Linux desktop: its default application through Qt's URL
// opening, the clipboard as a URI list, and the file manager's ShowItems on the session
// bus (the folder opened where no file manager answers).
#pragma once

#include "platform/FileSharing.h"

namespace kd::platform {

class DesktopFileSharing final : public FileSharing {
 public:
  void share(FileShareService service, const std::string& path) override;
};

}  // namespace kd::platform
