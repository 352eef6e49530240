// Whether the Dock's tile list and the app switcher are on screen, read from the Dock's
// accessibility tree (the Dock from the real dock's layout while one is followed), and
// whether any surface the program animates on may be visible.
// Both are pulled on demand and cached by time, so every panel of one display frame
// shares one read. Main thread only.
#pragma once

#include "platform/Accessibility.h"
#include "platform/AccessibilityTrust.h"
#include "platform/InputState.h"
#include "platform/MediaTime.h"
#include "platform/RunningApplications.h"

#include <QPoint>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace kd::platform {
class DockLayoutFeed;
}  // namespace kd::platform

namespace kd {

// The bounds of every display, from the primary screen's top left, y down (the space of
// accessibility frames).
using DisplayBounds = std::function<std::vector<QRectF>()>;

// `screens` (Qt's global coordinates, where the virtual desktop begins) measured from
// `primaryTopLeft`, the primary screen's top left in the same coordinates.
std::vector<QRectF> boundsFromPrimaryScreen(const std::vector<QRect>& screens, QPoint primaryTopLeft);

// The bounds of the screens Qt knows, from the primary screen's top left. Requires: a
// QGuiApplication.
std::vector<QRectF> screenBounds();

class ShaderVisibility {
 public:
  struct State {
    bool dock = false;      // the Dock's tile list is on screen
    bool switcher = false;  // the app switcher is on screen
    bool operator==(const State&) const = default;
  };

  // `dockLayout` must outlive the object.
  ShaderVisibility(platform::Accessibility& accessibility, platform::RunningApplications& applications,
                   const platform::DockLayoutFeed& dockLayout, DisplayBounds displays, const platform::Clock& clock);

  // The state now; within 2 ms of the last read, that read's state without asking the
  // Dock again. A list counts as on screen when its frame's centre lies on a display, so
  // an auto-hidden Dock reads as hidden; a followed real dock while it has not hidden and
  // the centre of one of its items lies on a display. (false, false) when no Dock runs
  // or its tree cannot be read.
  State read();
  // Whether the last read found a Dock process, trusted or not.
  bool dockRuns() const { return dockPid_.has_value(); }

 private:
  State readTree();

  platform::Accessibility& accessibility_;
  platform::RunningApplications& applications_;
  const platform::DockLayoutFeed& dockLayout_;
  DisplayBounds displays_;
  const platform::Clock& clock_;
  std::optional<std::int32_t> dockPid_;
  std::optional<platform::AXElement> root_;
  double lastRead_ = -std::numeric_limits<double>::infinity();
  State state_;
};

// The process-wide test of whether the program's animation may be seen: the composition
// makes one and hands it to the native tile presenter and the program's own icon.
class AnimationSurfaces {
 public:
  AnimationSurfaces(ShaderVisibility& visibility, platform::InputState& input, platform::AccessibilityTrust& trust);

  // True while Command is held (the switcher may open any moment) without reading the
  // tree; otherwise whether the Dock or the switcher is on screen, or, when the tree
  // cannot be read for want of trust, whether a Dock runs at all. Evaluated at most
  // every 0.1 s of `now`.
  bool animationSurfaceVisible(double now);

 private:
  ShaderVisibility& visibility_;
  platform::InputState& input_;
  platform::AccessibilityTrust& trust_;
  double lastRead_ = -std::numeric_limits<double>::infinity();
  bool visible_ = false;
};

}  // namespace kd
