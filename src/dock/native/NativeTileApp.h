// What a native tile route needs of one running application.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

class InstalledAppBundle;
namespace platform {
class RunningApplications;
}  // namespace platform

struct NativeTileApp {
  pid_t pid = 0;
  std::optional<std::string> bundlePath;  // its bundle's location, when it has one
  std::function<bool()> terminated;       // asked afresh whenever it matters
};

// The first running application with `bundleIdentifier` whose bundle is `bundle`; none
// when none runs. `running` must outlive the answer, which asks it whether the process
// has ended.
std::optional<NativeTileApp> findNativeTileApp(platform::RunningApplications& running,
                                               std::string_view bundleIdentifier, const InstalledAppBundle& bundle);

}  // namespace kd
