// Which installed application a task-bar button's window belongs to: its
// `_GTK_APPLICATION_ID`, then its `WM_CLASS` against the desktop entries'
// StartupWMClass (or their ids), then its process against the entries' programs.
#pragma once

#include "platform/desktop/X11Desktop.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kd::platform {

// One desktop entry as the matching needs it.
struct LauncherApp {
  std::string id;  // "org.gnome.Calculator.desktop"
  std::string path;
  std::string name;
  std::string startupWMClass;
  std::string executable;  // the file name of the program its Exec line starts

  bool operator==(const LauncherApp&) const = default;
};

// The desktop entries GIO knows of. Reads files: off the main thread.
std::vector<LauncherApp> launcherApps();

// The entry `button`'s window belongs to; `executableOf` gives a process's program file
// name (from /proc by default). None when no rule matches.
const LauncherApp* appOfWindow(const TaskButton& button, const std::vector<LauncherApp>& apps,
                               const std::function<std::string(std::int32_t)>& executableOf);

// The program file name of process `pid` (its /proc/<pid>/exe), empty when unknown.
std::string processExecutable(std::int32_t pid);

}  // namespace kd::platform
