/*
 * Locates one application's dock tile from either of two sources and caches the result between
 * calls. Given a layout, item() matches entries by desktop id or bundle path; given accessibility
 * lists, tile() runs search(), which also records the list that readOrientation() reads later.
 * Both routes store the orientation through setOrientation(), so they share one value and one
 * notion of change.
 */
#include "dock/overlay/DockTileFinder.h"

#include "dock/overlay/DockOverlayClock.h"
#include "platform/MainThread.h"
#include "platform/RealDockState.h"

#include <QUrl>

namespace kd::dock {

using platform::AXElement;
using platform::AXRead;

std::optional<QRectF> readFrame(platform::Accessibility& accessibility, const AXElement& element) {
  const AXRead read = accessibility.copyAttribute(element, "AXFrame");
  if (const auto* frame = read.as<QRectF>()) return *frame;
  return std::nullopt;
}

DockTileFinder::DockTileFinder(DockOverlayClock& clock, const InstalledAppBundle& bundle)
    : clock_(clock), bundle_(bundle), desktopId_(platform::desktopFileId(bundle.url())) {
  KD_ASSERT_MAIN_THREAD();
}

const platform::DockLayoutItem* DockTileFinder::item(const platform::DockLayout& layout, bool& orientationChanged) {
  orientationChanged = setOrientation(layout.horizontal());
  // The cached index is valid only within one generation; a miss is cached too, so an absent item
  // isn't searched for again until the generation changes.
  if (layout.generation != layoutGeneration_) {
    layoutGeneration_ = layout.generation;
    layoutIndex_.reset();
    for (std::size_t i = 0; i < layout.items.size() && !layoutIndex_; ++i) {
      const platform::DockLayoutItem& item = layout.items[i];
      // An empty id must not take part, or it would equal that of an item without one.
      if ((!desktopId_.empty() && item.desktopId == desktopId_) || bundle_.matches(item.path)) layoutIndex_ = i;
    }
  }
  return layoutIndex_ ? &layout.items[*layoutIndex_] : nullptr;
}

bool DockTileFinder::setOrientation(bool horizontal) {
  // An orientation not yet known equals neither value, so the first one stored counts as a change.
  if (horizontalDock_ == horizontal) return false;
  horizontalDock_ = horizontal;
  return true;
}

const std::optional<AXElement>& DockTileFinder::tile(std::span<const AXElement> lists, double now) {
  KD_ASSERT_MAIN_THREAD();
  if (searchDue(now)) {
    tile_ = search(lists);
    // Set after a hit as well: a tile found at 10.0 and forgotten at 10.1 is searched for again
    // from 10.3.
    nextSearch_ = now + 0.3;
  }
  return tile_;
}

std::optional<AXElement> DockTileFinder::search(std::span<const AXElement> lists) {
  platform::Accessibility& ax = clock_.services().desktop.accessibility;
  for (const AXElement& list : lists) {
    const AXRead subrole = ax.copyAttribute(list, "AXSubrole");
    if (const auto* text = subrole.as<std::string>(); text && *text == "AXProcessSwitcherList") continue;
    const AXRead children = ax.copyAttribute(list, "AXChildren");
    const auto* items = children.as<std::vector<AXElement>>();
    if (!items) continue;
    for (const AXElement& item : *items) {
      const AXRead url = ax.copyAttribute(item, "AXURL");
      const auto* location = url.as<QUrl>();
      if (location && bundle_.matches(location->toLocalFile().toStdString())) {
        dockList_ = list;
        // Lets the next readOrientation() read this list at once.
        nextOrientationRead_ = never;
        return item;
      }
    }
  }
  return std::nullopt;
}

bool DockTileFinder::readOrientation(double now) {
  if (now < nextOrientationRead_ || !dockList_) return false;
  // Set before the read, so a failing read also waits 0.25 s; failed or unrecognised values keep
  // the previous orientation.
  nextOrientationRead_ = now + 0.25;
  clock_.services().desktop.accessibility.readAttribute(*dockList_, "AXOrientation", orientationRead_);
  const auto* text = orientationRead_.as<std::string>();
  std::optional<bool> value;
  if (text && *text == "AXHorizontalOrientation") value = true;
  if (text && *text == "AXVerticalOrientation") value = false;
  return value && setOrientation(*value);
}

}  // namespace kd::dock
