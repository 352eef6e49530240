// The three ways the Dock moves its tiles, each with a predictor that shows a tile where
// it will be when the next frame reaches the screen rather than where the Dock last
// reported it: the slide of a hiding Dock, magnification under the pointer and tiles
// resizing while the user drags. Pure state machines over accessibility frames (y down);
// times are media-time seconds and `interval` is the display's frame interval.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kd::dock {

// Half away from zero, as the Dock rounds.
double roundHalfAway(double value);

// Leads a sliding Dock by up to 1.5 frames (9 points at most) along its axis.
class SlidePredictor {
 public:
  // The origin to show for a tile at `origin` of `size`.
  QPointF presentedOrigin(QPointF origin, QSizeF size, double now, double interval, bool horizontal);
  void reset() { lastOrigin_.reset(); }

 private:
  std::optional<QPointF> lastOrigin_;
  QSizeF lastSize_;
  double lastMotionTime_ = 0;
  QPointF lastDelta_;
  QPointF lastPresented_;
};

// Extrapolates a tile that grows and moves under the pointer by one frame; a sample
// older than 4 frames is stale.
class MagnificationPredictor {
 public:
  QRectF frame(const QRectF& frame, double now, double interval, bool horizontal);
  void reset() { sample_.reset(); }

 private:
  struct Sample {
    QRectF frame;
    double time = 0;
    double delta = 0;
  };
  std::optional<Sample> sample_;
  QRectF magnified_;
};

// Grows a tile that the user's drag resizes by up to 2 points ahead of the Dock, from
// the pointer's position and speed along the Dock's axis.
class DragPredictor {
 public:
  // `pointerAlongAxis` is the pointer's y for a horizontal Dock, else its x.
  QRectF presentation(const QRectF& frame, double pointerAlongAxis, double now, double interval);
  void reset() { sample_.reset(); }

 private:
  std::optional<QRectF> sample_;
  double pointerAtSample_ = 0;
  double pointerAtTick_ = 0;
  double pointerTime_ = 0;
  double changeTime_ = 0;
  QPointF pointsPerSize_;
  double sizeSign_ = 0;
  double pointerSpeed_ = 0;
};

}  // namespace kd::dock
