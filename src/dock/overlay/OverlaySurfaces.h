// What the overlay panels and their clock stand on: the screens as values, the window
// a panel drives, the presenter's artwork that the window shows, and the display link
// that paces the clock. The widgets library gives the real forms; tests give their own.
#pragma once

#include "platform/Subscription.h"

#include <QRect>
#include <QRectF>

#include <functional>
#include <optional>
#include <span>

class QPainter;

namespace kd::dock {

// One screen: its frame from the primary screen's bottom left with y up, its backing
// scale (device pixels per point) and its refresh rate.
struct OverlayScreen {
  QRectF frame;
  double scale = 1;
  double refreshRate = 60;

  bool operator==(const OverlayScreen&) const = default;
};

// The screens, the primary one first.
class ScreenList {
 public:
  virtual ~ScreenList() = default;
  virtual std::span<const OverlayScreen> screens() const = 0;
  // Called after the screens change.
  virtual platform::Subscription onChange(std::function<void()> changed) = 0;
};

// A presenter's artwork: the window paints it into the rectangle the panel computed,
// which may lie on half points of a scale-2 screen.
class PanelArtwork {
 public:
  virtual ~PanelArtwork() = default;
  virtual void paint(QPainter& painter, const QRectF& rect) = 0;
};

// The click-through window of one panel. Rectangles are Qt's, y down: from the primary
// screen's top left (the real window adds where that screen begins in Qt's global
// coordinates), and window coordinates from the window's top left.
class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  virtual void setGlobalFrame(const QRect& frame) = 0;
  // Windows of a higher level stack above those of a lower one.
  virtual void setLevel(int level) = 0;
  // Where the artwork goes, in window coordinates.
  virtual void placeArtwork(const QRectF& rect) = 0;
  // The capsule cut out of the artwork (artwork coordinates); none: no hole.
  virtual void setBadgeHole(const std::optional<QRectF>& hole) = 0;
  // Repaints the artwork.
  virtual void display() = 0;
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  virtual bool isShown() const = 0;
};

// Calls back once per display frame at the screen's rate with the frame's time and the
// time the next frame is due, until stopped.
class DisplayLink {
 public:
  virtual ~DisplayLink() = default;
  virtual void start(const OverlayScreen& screen, double hz,
                     std::function<void(double timestamp, double targetTimestamp)> tick) = 0;
  virtual void stop() = 0;
  // Calls back `hz` times a second from now on, at most at the screen's rate.
  virtual void setRate(double hz) = 0;
};

}  // namespace kd::dock
