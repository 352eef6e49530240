// What a native tile route needs of one running application.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace kd {

struct NativeTileApp {
  pid_t pid = 0;
  std::optional<std::string> bundlePath;  // its bundle's location, when it has one
  std::function<bool()> terminated;       // asked afresh whenever it matters
};

}  // namespace kd
