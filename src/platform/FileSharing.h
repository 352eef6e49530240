// Passing a finished file on to the desktop: opening it with the desktop's own handler,
// putting it on the clipboard, or showing it in the file manager.
#pragma once

#include "json/EnumCases.h"

#include <span>
#include <string>

namespace kd::platform {

enum class FileShareService { open, copy, showInFiles };
constexpr EnumCase<FileShareService> kFileShareServiceCases[] = {
    {FileShareService::open, "Open with Default Application"},
    {FileShareService::copy, "Copy"},
    {FileShareService::showInFiles, "Show in Files"},
};
constexpr std::span<const EnumCase<FileShareService>> enumCases(FileShareService) { return kFileShareServiceCases; }

class FileSharing {
 public:
  virtual ~FileSharing() = default;
  // Hands the file at `path` to `service`; failures are the desktop's to show.
  virtual void share(FileShareService service, const std::string& path) = 0;
};

}  // namespace kd::platform
