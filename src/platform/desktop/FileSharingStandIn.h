// File sharing for tests: records what was passed on, and passes nothing on.
#pragma once

#include "platform/FileSharing.h"

#include <utility>
#include <vector>

namespace kd::platform {

class FileSharingStandIn final : public FileSharing {
 public:
  void share(FileShareService service, const std::string& path) override { shared.emplace_back(service, path); }

  // What was passed on, oldest first.
  std::vector<std::pair<FileShareService, std::string>> shared;
};

}  // namespace kd::platform
