// What the stand-in desktop holds: the applications with their accessibility trees,
// the windows, trust, the motion preferences and the input state. desktop.json holds
// it; its format is written down in StandInDesktop.h.
#pragma once

#include "platform/Accessibility.h"
#include "platform/Automation.h"
#include "platform/RunningApplications.h"
#include "platform/WindowList.h"

#include <QPointF>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kd::platform {

// An attribute naming elements of the same application's tree by their places (chains of
// child indices from the application element): one element, or a list when `list` is set.
struct AXReference {
  std::string name;
  std::vector<std::vector<std::uint32_t>> places;
  bool list = false;

  bool operator==(const AXReference&) const = default;
};

// One element of a stand-in tree. "AXParent" comes from the tree itself.
struct AXNode {
  // Every attribute other than "AXChildren", "AXSelectedChildren" and "AXParent".
  std::vector<std::pair<std::string, AXValue>> attributes;
  std::vector<AXNode> children;
  // Indices into `children`; unset: the element has no "AXSelectedChildren".
  std::optional<std::vector<std::size_t>> selectedChildren;
  // "AXMainWindow", "AXFocusedWindow", "AXFocusedUIElement" and "AXWindows", when set.
  std::vector<AXReference> references;
  // Seconds each request to this element takes to answer.
  double latency = 0;
  // The code every request to this element fails with; success: none fails.
  AXError failure = AXError::success;
  // Places of elements listed after `children` in "AXChildren": a tree with cycles, or
  // an element reached by two paths.
  std::vector<std::vector<std::uint32_t>> links;
  // Whether several attributes may be read in one request.
  bool combinedReads = true;

  // The attribute `name`, or null when the element has none.
  const AXValue* find(std::string_view name) const;
  // Sets or adds the attribute `name`.
  void set(std::string_view name, AXValue value);

  bool operator==(const AXNode&) const = default;
};

struct DesktopApplication {
  RunningApplication application;
  std::optional<AXNode> element;  // the application's tree, when it has one
  // Whether this program may send it Apple events (Automation.h); never asked by default.
  int automation = kAutomationNeedsConsent;

  bool operator==(const DesktopApplication&) const = default;
};

// The app switcher the stand-in Dock shows while Command-Tab is held: its buttons, the
// list's frame, and the number of the Dock-level window that hosts it, if any.
struct StandInSwitcher {
  std::vector<AXNode> buttons;
  QRectF frame;
  std::optional<std::uint32_t> window;

  bool operator==(const StandInSwitcher&) const = default;
};

struct DesktopState {
  bool trusted = false;
  bool reduceMotion = false;
  bool lowPowerMode = false;
  bool secureInput = false;
  std::uint64_t modifierFlags = 0;
  bool leftButton = false;
  QPointF pointer;
  double secondsSinceKeyDown = std::numeric_limits<double>::infinity();
  double secondsSinceMouseMoved = std::numeric_limits<double>::infinity();
  // The session's running count of key-down events; wraps as the system's does.
  std::uint32_t keyDownCount = 0;
  std::vector<DesktopApplication> applications;
  std::optional<std::int32_t> frontmost;
  std::vector<WindowInfo> windows;
  int dockLevel = 20;
  std::optional<StandInSwitcher> switcher;
  // Apple-event consent per target bundle identifier; it takes the place of an
  // application's own "automation".
  std::map<std::string, int, std::less<>> automationConsent;

  bool operator==(const DesktopState&) const = default;
};

// Decodes desktop.json. Throws JsonError naming the key at fault for text that is not
// JSON, a missing key, a wrong type, a non-finite or absurd number or an unknown pid.
DesktopState parseDesktopState(std::string_view text);

}  // namespace kd::platform
