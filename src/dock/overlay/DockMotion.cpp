/*
 * Keeps the last reported position of a tile and, when a new report continues the same motion,
 * shows the tile further along. Each predictor falls back to the reported geometry when the motion
 * reverses, jumps or rests too long. Calls must come in time order, because speeds and ages are
 * differences from the stored sample.
 */
#include "dock/overlay/DockMotion.h"

#include <algorithm>
#include <cmath>

namespace kd::dock {

double roundHalfAway(double value) { return std::round(value); }

QPointF SlidePredictor::presentedOrigin(QPointF origin, QSizeF size, double now, double interval, bool horizontal) {
  if (!lastOrigin_ || size != lastSize_) {
    lastOrigin_ = origin;
    lastSize_ = size;
    lastMotionTime_ = now;
    lastDelta_ = {};
    lastPresented_ = origin;
    return origin;
  }
  const QPointF delta = origin - *lastOrigin_;
  const double dt = now - lastMotionTime_;
  // An unchanged origin leaves lastMotionTime_ alone, so dt measures the whole rest. At 60 Hz the
  // lead is held for about 21 ms, which bridges ticks that arrive before the Dock's next move.
  if (delta.isNull()) return dt < 1.25 * interval ? lastPresented_ : origin;

  const QPointF previous = lastDelta_;
  lastOrigin_ = origin;
  lastMotionTime_ = now;
  lastDelta_ = delta;
  lastPresented_ = origin;
  if (dt > 0.003 && dt < 0.035) {
    const double along = horizontal ? delta.y() : delta.x();
    const double across = horizontal ? delta.x() : delta.y();
    const double previousAlong = horizontal ? previous.y() : previous.x();
    if (std::abs(along) < 15 && std::abs(across) < 0.1 && along * previousAlong > 0) {
      // A move of -10 in 16 ms at 60 Hz gives -10 × 1.04 = -10.4, clamped to -9.
      const double lead = std::clamp(along * std::min(interval / dt, 1.5), -9.0, 9.0);
      (horizontal ? lastPresented_.ry() : lastPresented_.rx()) += lead;
    }
  }
  return lastPresented_;
}

QRectF MagnificationPredictor::frame(const QRectF& frame, double now, double interval, bool horizontal) {
  // Repeated frames do not renew the sample's time, so a tile at rest for four intervals starts
  // over without a direction.
  if (sample_ && sample_->time <= now && now - sample_->time < 4 * interval) {
    const double dt = now - sample_->time;
    if (frame == sample_->frame) return dt < interval ? magnified_ : frame;
    const Sample previous = *sample_;
    const double movement = horizontal ? frame.center().x() - previous.frame.center().x()
                                       : frame.center().y() - previous.frame.center().y();
    // Stored before the checks below, so even a rejected step becomes the base for the next one.
    sample_ = Sample{frame, now, movement};
    magnified_ = frame;
    const double side = std::min(frame.width(), frame.height());
    if (previous.delta * movement > 0 && dt > 0.45 * interval && std::abs(movement) < 0.45 * side &&
        std::abs(frame.width() - previous.frame.width()) < 0.16 * side &&
        std::abs(frame.height() - previous.frame.height()) < 0.16 * side) {
      const double k = std::min(1.0, interval / dt);
      const QPointF centre = frame.center() + (frame.center() - previous.frame.center()) * k;
      const double width = frame.width() + (frame.width() - previous.frame.width()) * k;
      const double height = frame.height() + (frame.height() - previous.frame.height()) * k;
      magnified_ = QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
      return magnified_;
    }
    return frame;
  }
  sample_ = Sample{frame, now, 0};
  magnified_ = frame;
  return frame;
}

QRectF DragPredictor::presentation(const QRectF& frame, double p, double now, double interval) {
  const double side = std::min(frame.width(), frame.height());
  if (!sample_) {
    sample_ = frame;
    pointerAtTick_ = pointerAtSample_ = p;
    changeTime_ = pointerTime_ = now;
    sizeSign_ = 0;
    pointerSpeed_ = 0;
    return frame;
  }
  if (p != pointerAtTick_) {
    const double dt = now - pointerTime_;
    pointerSpeed_ = dt > 0 && dt < 0.04 ? (p - pointerAtTick_) / dt : 0;
    pointerAtTick_ = p;
    pointerTime_ = now;
  }
  if (frame != *sample_) {
    const QRectF previous = *sample_;
    const double p0 = pointerAtSample_;
    sample_ = frame;
    pointerAtSample_ = p;
    changeTime_ = now;
    const double dSide = side - std::min(previous.width(), previous.height());
    const QPointF moved = frame.center() - previous.center();
    // A step this small or large is not taken as drag resizing. The lower bound also keeps the
    // division by dSide away from zero.
    if (std::abs(dSide) < 0.5 || std::abs(dSide) > 5 || std::abs(moved.x()) >= 60 || std::abs(moved.y()) >= 60) {
      sizeSign_ = 0;
      return frame;
    }
    const double dp = p - p0;
    if (sizeSign_ == 0 && std::abs(dp) > 0.25 && std::abs(dSide / dp) < 2.5) sizeSign_ = dp * dSide > 0 ? 1 : -1;
    pointsPerSize_ = moved / dSide;
  }
  if (sizeSign_ != 0 && now - pointerTime_ < 1.3 * interval && now - changeTime_ < 2 * interval &&
      side == roundHalfAway(side) && std::abs(pointsPerSize_.x()) < 25 && std::abs(pointsPerSize_.y()) < 25) {
    // With the pointer going from 1020 to 1016 in 8 ms while the side grows from 64 to 66, the
    // speed is -500 and the sign -1. The growth is 16.7 ms × 500 × 0.6 = 5, clamped to 2, and the
    // tile shows at 68.
    const double g =
        std::clamp(roundHalfAway(sizeSign_ * (interval * pointerSpeed_ * 0.6 + (p - pointerAtSample_))), -2.0, 2.0);
    return {frame.x() + (pointsPerSize_.x() - 0.5) * g, frame.y() + (pointsPerSize_.y() - 0.5) * g, frame.width() + g,
            frame.height() + g};
  }
  return frame;
}

}  // namespace kd::dock
