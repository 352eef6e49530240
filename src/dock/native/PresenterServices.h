// What the presenters are given when they are made: the system they run on and the
// shared means of showing frames in the Dock. Made by ProgramServices beside the Linux
// system, or by a test; it owns none of them, and every presenter must die before them.
#pragma once

namespace kd {

class DockRendering;
class UserDefaults;
struct Renderers;
struct NativeTileContext;
namespace dock {
class DockOverlayClock;
}  // namespace dock
namespace platform {
struct System;
}  // namespace platform

struct PresenterServices {
  platform::System& system;
  // Shared by every native-tile route.
  const NativeTileContext& nativeTiles;
  // Whether an app's frames go to a native tile or to overlay panels.
  const DockRendering& rendering;
  UserDefaults& defaults;
  // The renderers of the floors above the artwork, for the frames the presenters finish.
  const Renderers& renderers;
  // The one clock every overlay panel over a Dock tile follows.
  dock::DockOverlayClock& overlayClock;
};

}  // namespace kd
