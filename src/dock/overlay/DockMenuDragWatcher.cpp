/*
 * Turns mouse clicks and successive tile frames into two answers: whether a Dock menu counts as
 * open, and where a dragged tile will be next. The click handler only sets a deadline half a
 * second ahead and hides the artwork; dockMenuVisible, polled later, compares that deadline with
 * its own time and looks for the menu itself. Callers must therefore pass times from the same
 * media clock that the handler reads.
 */
#include "dock/overlay/DockMenuDragWatcher.h"

#include "dock/overlay/DockOverlayClock.h"
#include "platform/MainThread.h"

#include <algorithm>

namespace kd::dock {

using platform::AXElement;
using platform::AXRead;

DockMenuDragWatcher::DockMenuDragWatcher(DockOverlayClock& clock) : clock_(clock) { KD_ASSERT_MAIN_THREAD(); }

void DockMenuDragWatcher::watchClicks(std::function<bool(QPointF)> onArtwork, std::function<void()> hide) {
  using Type = platform::InputEvent::Type;
  clickMonitor_ = clock_.services().desktop.input.monitorMouseDowns(
      [this, onArtwork = std::move(onArtwork), hide = std::move(hide)](const platform::InputEvent& event) {
        const bool menuClick =
            event.type == Type::rightMouseDown ||
            (event.type == Type::leftMouseDown && (event.modifierFlags & platform::kControlModifier));
        if (!menuClick || !onArtwork(clock_.toScreen(event.location))) return;
        menuCheckUntil_ = clock_.services().clock.mediaTime() + 0.5;
        hide();
      });
}

// The root is depth 0. An element at depth 4 still has its role read but not its children, so a
// menu five levels down goes unnoticed. An element without a child list ends its branch.
bool DockMenuDragWatcher::containsMenu(const AXElement& element, int depth) const {
  platform::Accessibility& ax = clock_.services().desktop.accessibility;
  const AXRead role = ax.copyAttribute(element, "AXRole");
  if (const auto* text = role.as<std::string>(); text && *text == "AXMenu") return true;
  if (depth > 3) return false;
  const AXRead children = ax.copyAttribute(element, "AXChildren");
  const auto* items = children.as<std::vector<AXElement>>();
  return items && std::any_of(items->begin(), items->end(),
                              [&](const AXElement& child) { return containsMenu(child, depth + 1); });
}

bool DockMenuDragWatcher::dockMenuVisible(double now) {
  KD_ASSERT_MAIN_THREAD();
  // Once a menu has been found the deadline no longer matters: checks go on until one finds the
  // menu gone. Calls between two checks answer from the last result.
  if (!menuWasOpen_ && now >= menuCheckUntil_) return false;
  if (now >= nextMenuCheck_) {
    nextMenuCheck_ = now + 0.12;
    const auto root = clock_.dockRoot();
    menuWasOpen_ = root && containsMenu(*root, 0);
  }
  return menuWasOpen_ || now < menuCheckUntil_;
}

bool DockMenuDragWatcher::tileHasMenu(const AXElement& tile) {
  clock_.services().desktop.accessibility.readAttribute(tile, "AXChildren", childrenRead_);
  const auto* items = childrenRead_.as<std::vector<AXElement>>();
  return items && !items->empty();
}

QRectF DockMenuDragWatcher::followDrag(const QRectF& frame, bool horizontal, double now) {
  KD_ASSERT_MAIN_THREAD();
  // After release() there is no earlier size, so a drag's first pass only records one.
  if (lastDragSize_ && *lastDragSize_ != frame.size()) clock_.startDragTracking();
  lastDragSize_ = frame.size();
  return presentDrag(frame, horizontal, now);
}

QRectF DockMenuDragWatcher::presentDrag(const QRectF& frame, bool horizontal, double now) {
  const QPointF pointer = clock_.services().desktop.input.pointer();
  return drag_.presentation(frame, horizontal ? pointer.y() : pointer.x(), now, clock_.displayInterval());
}

void DockMenuDragWatcher::release() {
  lastDragSize_.reset();
  drag_.reset();
}

}  // namespace kd::dock
