// The stand-in desktop's workspace: the system addresses handed to it are recorded,
// never opened.
#pragma once

#include "platform/Workspace.h"

namespace kd::platform {

struct StandInDesktopShared;

class WorkspaceStandIn final : public Workspace {
 public:
  explicit WorkspaceStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  void openURL(const std::string& url) override;

 private:
  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
