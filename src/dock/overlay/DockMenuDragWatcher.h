// Watches what the user's hand does to a Dock tile. A right click or Control click on the
// shown artwork hides it at once, before the Dock draws its menu; it stays hidden while
// the Dock's tree holds a menu (read at most every 0.12 s, four levels deep, and only
// within 0.5 s of such a click or while a menu is open) and while the tile has a menu of
// its own. A drag with the left button down resizes tiles: the watcher predicts the
// tile's frame one display frame ahead and starts the clock's fast sampling when the
// size changes. Main thread only.
#pragma once

#include "dock/overlay/DockMotion.h"
#include "platform/Accessibility.h"
#include "platform/Subscription.h"

#include <QRectF>

#include <functional>
#include <limits>
#include <optional>

namespace kd::dock {

class DockOverlayClock;

class DockMenuDragWatcher {
 public:
  explicit DockMenuDragWatcher(DockOverlayClock& clock);

  // Installs the click monitor until stopWatchingClicks(): a menu click of another
  // application at a screen point where `onArtwork` says the artwork shows calls `hide`.
  void watchClicks(std::function<bool(QPointF screenPoint)> onArtwork, std::function<void()> hide);
  void stopWatchingClicks() { clickMonitor_.reset(); }
  bool watchingClicks() const { return static_cast<bool>(clickMonitor_); }

  // A Dock menu is open, or a menu click on the artwork came less than 0.5 s ago.
  bool dockMenuVisible(double now);
  // The tile has children (its own menu); a failed read counts as none.
  bool tileHasMenu(const platform::AXElement& tile);

  // The tile's `frame` (accessibility coordinates) as a drag with the left button down
  // will show it; starts the fast sampling when the tile's size changed since the last
  // pass. Passes with the button up call release().
  QRectF followDrag(const QRectF& frame, bool horizontal, double now);
  // The same prediction for the fast sampling, which leaves the size to the passes.
  QRectF presentDrag(const QRectF& frame, bool horizontal, double now);
  // The button is up: the drag is over.
  void release();
  // The tile changed screens: the prediction starts afresh, the drag goes on.
  void forgetPrediction() { drag_.reset(); }

 private:
  bool containsMenu(const platform::AXElement& element, int depth) const;

  static constexpr double never = -std::numeric_limits<double>::infinity();

  DockOverlayClock& clock_;
  platform::Subscription clickMonitor_;
  double menuCheckUntil_ = never;
  bool menuWasOpen_ = false;
  double nextMenuCheck_ = never;
  platform::AXRead childrenRead_;  // kept so that the periodic read allocates nothing
  DragPredictor drag_;
  std::optional<QSizeF> lastDragSize_;
};

}  // namespace kd::dock
