// The services of the machine the program runs on, handed to the objects that need
// them. The program's is its Linux forms (LinuxSystem), made first by ProgramServices; a
// test's is made of stand-ins (StandInSystem); it owns none of them.
#pragma once

#include "platform/DesktopServices.h"
#include "platform/FilePanels.h"
#include "platform/MediaTime.h"
#include "platform/MotionReports.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/Compositing.h"
#include "platform/desktop/InstalledApps.h"
#include "platform/desktop/SystemAppearance.h"
#include "platform/desktop/WakeNotifier.h"
#include "platform/desktop/WallpaperSource.h"

namespace kd::platform {

class ReaderPools;

struct System {
  SystemPlaces places;
  InstalledApps& installedApps;
  SystemAppearance& appearance;
  WakeNotifier& wake;
  FilePanels& filePanels;
  const Clock& clock;
  DesktopServices desktop;
  MotionReports& motion;
  WallpaperSource& wallpaper;
  // Threads for the reads that wait on something outside the program.
  ReaderPools& readers;
  // Whether a compositing manager runs, which decides how the overlay windows show.
  Compositing& compositing;
};

}  // namespace kd::platform
