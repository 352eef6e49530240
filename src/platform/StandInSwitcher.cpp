/*
 * Works out the desktop that follows one input event when the state scripts an app switcher. No
 * progress is kept between calls: the switcher is open when the Dock's element has a child with
 * the switcher subrole, and that child's selected index is the current step. The answer is a
 * changed copy, so the caller can still compare it with the state before.
 */
#include "platform/StandInSwitcher.h"

#include <algorithm>

namespace kd::platform {
namespace {

constexpr std::string_view kSwitcherSubrole = "AXProcessSwitcherList";

bool isSwitcherList(const AXNode& node) {
  const AXValue* subrole = node.find("AXSubrole");
  return subrole && std::holds_alternative<std::string>(*subrole) &&
         std::get<std::string>(*subrole) == kSwitcherSubrole;
}

}  // namespace

std::optional<DesktopState> switcherStep(const DesktopState& state, const InputEvent& event, double sinceKeyDown) {
  if (!state.switcher) return std::nullopt;
  const auto dock = std::find_if(state.applications.begin(), state.applications.end(), [](const DesktopApplication& a) {
    return a.application.bundleIdentifier == kDockBundleIdentifier && a.element;
  });
  if (dock == state.applications.end()) return std::nullopt;
  const auto& lists = dock->element->children;
  const auto shown = std::find_if(lists.begin(), lists.end(), isSwitcherList);
  const bool command = (event.modifierFlags & kCommandModifier) != 0;
  const bool tab = event.type == InputEvent::Type::keyDown && event.keyCode == 48 && command;
  // Closing needs an open list, so events without Command change nothing while none is shown.
  // `tab` and `close` cannot both hold, as `tab` needs Command and key 48.
  const bool close =
      shown != lists.end() && (!command || (event.type == InputEvent::Type::keyDown && event.keyCode == 53));
  if (!tab && !close) return std::nullopt;

  DesktopState next = state;
  next.secondsSinceKeyDown = sinceKeyDown;
  // `dock` and `shown` are iterators into `state`; the copy has to be reached by index.
  const std::size_t dockIndex = static_cast<std::size_t>(dock - state.applications.begin());
  auto& children = next.applications[dockIndex].element->children;
  const StandInSwitcher& switcher = *state.switcher;
  if (close) {
    std::erase_if(children, isSwitcherList);
    if (switcher.window) std::erase_if(next.windows, [&](const WindowInfo& w) { return w.number == *switcher.window; });
    return next;
  }
  const std::size_t n = switcher.buttons.size();
  if (shown != lists.end()) {
    AXNode& list = children[static_cast<std::size_t>(shown - lists.begin())];
    // Without buttons there is nothing to select, and the remainder by n below would divide by
    // zero.
    if (n == 0) return next;
    const std::size_t at =
        list.selectedChildren && !list.selectedChildren->empty() ? list.selectedChildren->front() : 0;
    const bool back = (event.modifierFlags & 0x20000) != 0;  // Shift
    // With three buttons, forward from 2 gives (2 + 1) % 3 = 0 and back from 0 gives (0 + 2) % 3 =
    // 2. Adding n - 1 avoids going below zero in an unsigned type.
    list.selectedChildren = std::vector<std::size_t>{(at + (back ? n - 1 : 1)) % n};
    return next;
  }
  AXNode list;
  list.set("AXRole", std::string("AXList"));
  list.set("AXSubrole", std::string(kSwitcherSubrole));
  list.set("AXFrame", switcher.frame);
  list.children = switcher.buttons;
  // Opening selects the second button, with or without Shift; a single button selects itself, and
  // an empty list gets no selection.
  if (n > 0) list.selectedChildren = std::vector<std::size_t>{n > 1 ? 1u : 0u};
  children.push_back(std::move(list));
  if (switcher.window) {
    next.windows.insert(next.windows.begin(), WindowInfo{.number = *switcher.window,
                                                         .ownerPid = dock->application.pid,
                                                         .layer = state.dockLevel,
                                                         .bounds = switcher.frame});
  }
  return next;
}

}  // namespace kd::platform
