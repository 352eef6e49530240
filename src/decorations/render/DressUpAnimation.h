// The animation state of one icon's decorations between ticks: where the eyes look, the
// lights' clock, the barricade lamp, the confetti's and the snow globe's runs and the
// strokes brushed over the snow cap. Its owner ticks it with the pointer, the clock and
// the motion settings; a tick reports whether anything visible changed, so that an owner
// redraws only then. Screen coordinates are Qt's (y down); the unit space is y up.
#pragma once

#include "decorations/DressUp.h"
#include "decorations/render/DressUpArtwork.h"

#include <QPointF>
#include <QRectF>

#include <limits>
#include <optional>
#include <vector>

namespace kd {

class DressUpAnimation {
 public:
  struct Tick {
    QRectF frame;                          // where the icon shows on screen
    QPointF pointer;                       // the pointer on screen
    double now = 0;                        // seconds of the media clock
    std::optional<bool> switcherSelected;  // given by app-switcher owners only
    bool reduceMotion = false;
    bool lowPower = false;
    bool onBattery = false;
  };

  static constexpr int maxSweeps = 24;

  // One tick for decorations set by `settings`, with the snow cap's bounds when there is
  // a cap. False when the tick changed nothing visible or could not place the icon (an
  // empty frame), which leaves every value as it was.
  bool refresh(const DressUp& settings, std::optional<QRectF> capBounds, const Tick& tick);

  // What to paint now.
  DressUpFrame frame() const;

  QPointF gaze() const { return gaze_; }
  double phase() const { return phase_; }
  double beacon() const { return beacon_; }
  double snowPhase() const { return snowPhase_; }
  double confettiElapsed() const { return confettiElapsed_; }
  const std::vector<SnowCap::Sweep>& sweeps() const { return sweeps_; }

 private:
  double phase_ = 0;
  QPointF gaze_;
  double beacon_ = 0.65;
  double snowPhase_ = 0;
  double confettiElapsed_ = 0;
  std::optional<double> confettiStart_;
  std::optional<double> snowStart_;
  std::vector<SnowCap::Sweep> sweeps_;
  std::optional<QPointF> capAnchor_;
  bool touchedSnow_ = false;
  double lastRefresh_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kd
