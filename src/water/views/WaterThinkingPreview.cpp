/*
 * Shows one cell of a sprite sheet, chosen from the time since the start date. The timer only asks
 * for repaints and holds no position, so late or dropped ticks skip cells without shifting the
 * phase. Installing a sheet sets the repaint interval, and the show and hide events start and stop
 * the timer.
 */
#include "water/views/WaterThinkingPreview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

WaterThinkingPreview::WaterThinkingPreview(std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent), now_(std::move(now)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void WaterThinkingPreview::setStrip(const ThinkingStrip& strip, const QDateTime& started) {
  if (!strip_.image.isNull() && strip_.image.cacheKey() == strip.image.cacheKey()) return;
  strip_ = strip;
  started_ = started;
  // Four frames give 500 ms each; 200 would give 10 ms, so the 16 ms floor applies and some cells
  // are skipped.
  timer_.setInterval(std::max(16, static_cast<int>(1000 * period / std::max(strip.frameCount, 1))));
  if (isVisible()) timer_.start();
  update();
}

int WaterThinkingPreview::currentFrame() const {
  if (strip_.frameCount < 1 || !started_.isValid()) return 0;
  const double elapsed = std::max(0.0, static_cast<double>(started_.msecsTo(now_())) / 1000);
  const double g = std::fmod(elapsed, period) / period;
  return std::min(static_cast<int>(g * strip_.frameCount), strip_.frameCount - 1);
}

void WaterThinkingPreview::paintEvent(QPaintEvent*) {
  if (strip_.image.isNull() || strip_.frameCount < 1) return;
  // The cell's rectangle of the unit square, y up, in the sheet's pixels (y down).
  const QRectF unit = strip_.contentsRect(currentFrame());
  const QSizeF size = strip_.image.deviceIndependentSize() * strip_.image.devicePixelRatio();
  // With y up, bottom() is the cell's upper edge: a top-row cell with y 0.5 and height 0.5 gives 1
  // − 1 = 0, the sheet's first pixel row.
  const QRectF cell(unit.x() * size.width(), (1 - unit.bottom()) * size.height(), unit.width() * size.width(),
                    unit.height() * size.height());
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), strip_.image, cell);
}

void WaterThinkingPreview::showEvent(QShowEvent*) {
  if (!strip_.image.isNull()) timer_.start();
}

void WaterThinkingPreview::hideEvent(QHideEvent*) { timer_.stop(); }

}  // namespace kd
