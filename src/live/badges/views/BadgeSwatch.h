// One swatch of the badge inspector's effect grid: a round red badge of 26 points with
// "8" on it, the effect painted around it at heat 0.83 for the given time.
#pragma once

#include "live/badges/BadgeOptions.h"

#include <QDateTime>
#include <QWidget>

namespace kd {

// The time a swatch shows at `date`: seconds since 1 January 2001 (UTC) modulo 2048,
// or 0.65 s under Reduce Motion.
double swatchTime(const QDateTime& date, bool reduceMotion);
// Whether a swatch moves: only the chosen and the hovered one, never "Off" or the wax
// seal, nothing under Reduce Motion.
bool swatchAnimates(BadgeEffect effect, bool chosen, bool hovered, bool reduceMotion);

class BadgeSwatch : public QWidget {
 public:
  explicit BadgeSwatch(BadgeEffect effect, QWidget* parent = nullptr);

  BadgeEffect effect() const { return effect_; }
  double time() const { return time_; }
  // Repaints when the time differs.
  void setTime(double time);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BadgeEffect effect_;
  double time_ = 0;
};

}  // namespace kd
