#include "artwork/controls/StudioMark.h"

#include "artwork/compositor/EaseOut.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kd {
namespace {

// The mark in a square of side `side` at the origin, each petal unfolded as far as
// `progress` gives, in `primary` ink.
void drawMark(QPainter& painter, double side, const QColor& primary, const std::function<double(int)>& progress) {
  QColor fill = primary, border = primary;
  fill.setAlphaF(0.22F);
  border.setAlphaF(0.75F);
  const double petal = side * 0.4;
  // The border lies inside the petal.
  const QRectF body(-petal / 2 + 0.5, -petal / 2 + 0.5, petal - 1, petal - 1);
  QPainterPath shape;
  shape.addRoundedRect(body, side * 0.085 - 0.5, side * 0.085 - 0.5);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(side / 2, side / 2);
  for (int i = 0; i < StudioMark::kPetals; ++i) {
    const double p = std::clamp(progress(i), 0.0, 1.0);
    if (p <= 0) continue;
    painter.save();
    painter.rotate(45.0 * i);
    painter.translate(0, -side * 0.275 * p);
    painter.setOpacity(p);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawPath(shape);
    painter.restore();
  }
  painter.restore();
}

}  // namespace

StudioMark::StudioMark(bool animated, std::function<bool()> reduceMotion, std::function<double()> now, QWidget* parent)
    : QWidget(parent), animated_(animated), reduceMotion_(std::move(reduceMotion)), now_(std::move(now)) {
  setAttribute(Qt::WA_TranslucentBackground);
  frames_.setInterval(1000 / 60);
  connect(&frames_, &QTimer::timeout, this, [this] { update(); });
}

double StudioMark::petalProgress(int i, double elapsed) { return easeOut((elapsed - kPetalDelay * i) / kPetalSeconds); }

bool StudioMark::still() const { return !animated_ || (reduceMotion_ && reduceMotion_()) || !now_; }

void StudioMark::paintEvent(QPaintEvent*) {
  const bool still = this->still();
  double elapsed = 0;
  if (!still) {
    const double now = now_();
    if (!shown_) shown_ = now;
    elapsed = now - *shown_;
  }
  const bool done = still || elapsed >= kPetalDelay * (kPetals - 1) + kPetalSeconds;
  if (done) {
    frames_.stop();
  } else if (!frames_.isActive()) {
    frames_.start();
  }
  QPainter painter(this);
  drawMark(painter, std::min(width(), height()), palette().color(QPalette::WindowText),
           [&](int i) { return done ? 1.0 : petalProgress(i, elapsed); });
}

}  // namespace kd
