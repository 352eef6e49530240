// The System of the running program: the machine's installed applications, the
// desktop portal's appearance, logind's wake signal, Qt's file dialogs, the machine's
// clocks, the user's real dock (Plank, else a task bar) followed as the Dock, else the
// stand-in desktop read from the stand-in system folder, shown in a window while it has
// a Dock, an IIO accelerometer as the motion sensor, and the X display's compositing
// manager. On X11 without a desktop.json at start, the running applications and the
// window list are the window manager's (EwmhDesktop); with one, the stand-in desktop's.
#pragma once

#include "platform/IioMotionReports.h"
#include "platform/StandInDesktop.h"
#include "platform/desktop/EwmhDesktop.h"
#include "platform/desktop/LinuxInstalledApps.h"
#include "platform/desktop/LogindWakeNotifier.h"
#include "platform/desktop/PointerMotion.h"
#include "platform/desktop/PortalAppearance.h"
#include "platform/desktop/PortalWallpaper.h"
#include "platform/desktop/RealDockFollower.h"
#include "platform/desktop/StandInDockTile.h"
#include "platform/desktop/System.h"
#include "platform/desktop/X11Compositing.h"
#include "platform/widgets/QtFilePanels.h"
#include "platform/widgets/StandInDockWindow.h"

namespace kd::platform {

class LinuxSystem {
 public:
  // Needs the application object; the D-Bus services are asked without waiting.
  // `readers` must outlive the system.
  explicit LinuxSystem(ReaderPools& readers, const SystemPlaces& places = SystemPlaces::fromEnvironment());
  LinuxSystem(const LinuxSystem&) = delete;
  LinuxSystem& operator=(const LinuxSystem&) = delete;

  System& system() { return system_; }
  // The program's own tile: drawn on the stand-in Dock, shown over a real dock's item by
  // the program's own overlay.
  StandInDockTile& ownTile() { return ownTile_; }
  // Where applications announce themselves to each other (Music its tracks).
  DistributedNotifications& notifications() { return desktop_.notifications(); }
  // The dock followed; none on Wayland, which gives programs no window positions.
  DockSource dockSource() const { return dock_ ? dock_->source() : DockSource::none; }
  bool onWayland() const { return !dock_; }

 private:
  LinuxInstalledApps installedApps_;
  PortalAppearance appearance_;
  LogindWakeNotifier wake_;
  QtFilePanels filePanels_;
  SystemClock clock_;
  // On X only: keeps the desktop's pointer reading until the pointer moves.
  std::unique_ptr<PointerMotion> pointerMotion_;
  StandInDesktop desktop_;
  StandInDockTile ownTile_;
  StandInDockWindow dockWindow_;
  // The window manager's applications and windows; none on Wayland or with a desktop.json.
  std::unique_ptr<EwmhDesktop> ewmh_;
  // An IIO accelerometer where the kernel exposes one; else no sensor is found.
  IioMotionReports motion_;
  PortalWallpaper wallpaper_;
  X11Compositing compositing_;
  System system_;
  std::unique_ptr<RealDockFollower> dock_;
};

}  // namespace kd::platform
