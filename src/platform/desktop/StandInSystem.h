// A System for tests: the real installed-applications reader over places inside a
// test folder, and stand-ins the test drives for the appearance, wake from sleep, the
// file panels, the desktop and the motion sensor, on a clock the test moves.
#pragma once

#include "platform/ReaderPools.h"
#include "platform/StandInDesktop.h"
#include "platform/desktop/AppearanceStandIn.h"
#include "platform/desktop/CompositingStandIn.h"
#include "platform/desktop/LinuxInstalledApps.h"
#include "platform/desktop/ScriptedFilePanels.h"
#include "platform/desktop/StandInDockTile.h"
#include "platform/desktop/System.h"
#include "platform/desktop/WakeStandIn.h"
#include "platform/desktop/WallpaperStandIn.h"

namespace kd::platform {

struct StandInSystem {
  // `productVersion` is the system's version text ("26.1"); none: unknown.
  explicit StandInSystem(const std::string& folder, const std::optional<std::string>& productVersion = std::nullopt)
      : installedApps(SystemPlaces::inside(folder)),
        desktop(clock, [productVersion] { return productVersion; }),
        system{SystemPlaces::inside(folder), installedApps, appearance, wake,    filePanels, clock,
               desktopServices(desktop),     motion,        wallpaper,  readers, compositing} {}
  StandInSystem(const StandInSystem&) = delete;
  StandInSystem& operator=(const StandInSystem&) = delete;

  LinuxInstalledApps installedApps;
  AppearanceStandIn appearance;
  WakeStandIn wake;
  ScriptedFilePanels filePanels;
  ManualClock clock;
  StandInDesktop desktop;
  MotionReportsStandIn motion;  // absent until the test sets a sensor
  WallpaperStandIn wallpaper;
  CompositingStandIn compositing;  // running until the test stops it
  StandInDockTile ownTile;         // the program's own Dock tile
  // Gone before the stand-ins that their work reads.
  ReaderPools readers;
  System system;
};

}  // namespace kd::platform
