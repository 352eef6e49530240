// A System for tests: the real installed-applications reader over places inside a
// test folder, and stand-ins the test drives for the appearance, wake from sleep and
// the file panels.
#pragma once

#include "platform/AppearanceStandIn.h"
#include "platform/LinuxInstalledApps.h"
#include "platform/ScriptedFilePanels.h"
#include "platform/System.h"
#include "platform/WakeStandIn.h"

namespace kd::platform {

struct StandInSystem {
  explicit StandInSystem(const std::string& folder)
      : installedApps(SystemPlaces::inside(folder)),
        system{SystemPlaces::inside(folder), installedApps, appearance, wake, filePanels} {}
  StandInSystem(const StandInSystem&) = delete;
  StandInSystem& operator=(const StandInSystem&) = delete;

  LinuxInstalledApps installedApps;
  AppearanceStandIn appearance;
  WakeStandIn wake;
  ScriptedFilePanels filePanels;
  System system;
};

}  // namespace kd::platform
