/*
 * Paints a sample picture of an icon wearing a decoration, either still or at a moment of its
 * animation. `moment` turns elapsed seconds into the values the artwork animates by, and `frame`
 * paints the base and then the artwork over it. The widget calls `frame` on each repaint with the
 * time since it was created, and a timer keeps asking for repaints.
 */
#include "decorations/views/AccessorySample.h"

#include "artwork/compositor/IconCanvas.h"
#include "shaders/ScaledAboutCenter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

constexpr double kIconShare = 0.86;       // of the picture's side, the icon's box
constexpr double kSweepPeriod = 2.2;      // seconds between snow-cap sweeps
constexpr double kStillSnowPhase = 0.21;  // a globe with its snow partly settled

// Sized in device pixels but painted in logical units: at ratio 2 the picture has twice `side`
// pixels each way.
QImage blankPicture(qreal devicePixelRatio) {
  const int pixels = static_cast<int>(std::lround(AccessorySample::side * devicePixelRatio));
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

QRectF iconBox() { return scaledAboutCenter(QRectF(0, 0, AccessorySample::side, AccessorySample::side), kIconShare); }

void drawBase(QPainter& painter, const QImage& base, double canvasScale) {
  if (base.isNull()) return;
  // A scale that is zero, negative or not finite counts as 1.
  const double scale = std::isfinite(canvasScale) && canvasScale > 0 ? canvasScale : 1;
  painter.drawImage(scaledAboutCenter(iconBox(), scale), base);
}

}  // namespace

DressUpFrame AccessorySample::moment(std::optional<double> elapsed) const {
  const double t = elapsed.value_or(0);
  DressUpFrame frame;
  frame.time = t;
  frame.gaze = elapsed ? QPointF(std::sin(2 * t), 0.5 * std::sin(3 * t)) : QPointF();
  // Repeats every 3 seconds: the flurry runs from 0 to 1 in the first two and stays settled for
  // the third.
  frame.snowPhase = elapsed ? std::min(std::fmod(t, 3) * 0.5, 1.0) : kStillSnowPhase;
  frame.confettiElapsed = t;
  frame.beacon = (std::cos(3.3 * t) + 1) / 2;
  frame.now = t;
  const std::optional<QRectF> cap = artwork ? artwork->capBounds() : std::nullopt;
  if (elapsed && cap) {
    // At t = 5 this is 5 − 2 × 2.2 = 0.6, so the sweep started at 4.4. It lasts 1.35 seconds,
    // which leaves the cap at rest for 0.85 before the next one.
    const double into = std::fmod(t, kSweepPeriod);
    if (into < SnowCap::Sweep::lifetime) {
      const double y = cap->bottom() - 3;  // the cap's largest y: unit space grows upwards
      frame.sweeps.push_back({{cap->center().x() - 20, y}, {cap->center().x() + 16, y}, t - into});
    }
  }
  return frame;
}

QImage AccessorySample::frame(std::optional<double> elapsed, qreal devicePixelRatio) const {
  QImage image = blankPicture(devicePixelRatio);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // The base has to be drawn before the switch to y-up coordinates, which would turn it upside
  // down. The icon box is centred, so it is the same rectangle in both.
  drawBase(painter, base, canvasScale);
  if (!artwork) return image;
  const QSizeF size(side, side);
  painter.setWorldTransform(yUpTransform(size, size), true);
  artwork->draw(painter, iconBox(), moment(elapsed));
  return image;
}

QImage baseThumbnail(const QImage& base, double canvasScale, qreal devicePixelRatio) {
  QImage image = blankPicture(devicePixelRatio);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  drawBase(painter, base, canvasScale);
  return image;
}

AnimatedAccessorySample::AnimatedAccessorySample(AccessorySample sample, const platform::Clock& clock, QWidget* parent)
    : QWidget(parent), sample_(std::move(sample)), clock_(clock), start_(clock.mediaTime()) {
  // Lets mouse events through to the widget underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(intervalMs);
  connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  timer_.start();
}

// Never negative, even if the clock reads earlier than at the start.
double AnimatedAccessorySample::elapsed() const { return std::max(0.0, clock_.mediaTime() - start_); }

void AnimatedAccessorySample::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), sample_.frame(elapsed(), devicePixelRatioF()));
}

}  // namespace kd
