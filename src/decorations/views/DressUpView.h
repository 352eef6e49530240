// Shows one icon's decorations live over whatever lies below: a translucent widget that
// never takes a click. It keeps no timer; its owner calls refresh() on every tick, and it
// repaints only when something visible changed. The pointer, the clock and the motion
// settings are handed in, so that tests can drive them.
#pragma once

#include "decorations/render/DressUpAnimation.h"
#include "decorations/render/DressUpArtwork.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace kd {

struct DressUpViewInputs {
  std::function<QPointF()> pointer;  // on screen
  std::function<double()> now;       // seconds of the media clock
  std::function<bool()> reduceMotion;
  std::function<bool()> lowPowerMode;
  std::function<bool()> onBattery;
};

class DressUpView : public QWidget {
 public:
  DressUpView(DressUpArtwork artwork, DressUpViewInputs inputs, QWidget* parent = nullptr);

  const DressUpArtwork& artwork() const { return artwork_; }
  // Replaces what is painted, keeping the running strokes, clocks and gaze; the caller
  // asks for the repaint.
  void setArtwork(DressUpArtwork artwork) { artwork_ = std::move(artwork); }

  // One animation tick. `screenFrame` is where the icon shows on screen (none: the view's
  // own place); `switcherSelected` is given by app-switcher owners only. A tick that
  // cannot place the icon (an empty view or frame, or no window) is ignored.
  void refresh(std::optional<QRectF> screenFrame = std::nullopt, std::optional<bool> switcherSelected = std::nullopt);

  const DressUpAnimation& animation() const { return animation_; }
  // How many repaints the ticks have asked for.
  int redrawRequests() const { return redrawRequests_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DressUpArtwork artwork_;
  DressUpViewInputs inputs_;
  DressUpAnimation animation_;
  int redrawRequests_ = 0;
};

}  // namespace kd
