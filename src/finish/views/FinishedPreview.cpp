#include "finish/views/FinishedPreview.h"

#include <QPainter>

#include <algorithm>

namespace kd {

QRectF centredSquare(const QRectF& bounds) {
  const double side = std::min(bounds.width(), bounds.height());
  return QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
}

FinishedPreview::FinishedPreview(Renderers renderers, QWidget* parent)
    : QWidget(parent), finish_(std::move(renderers)) {}

void FinishedPreview::setFrame(const QImage& frame, const LocalApp& app) {
  // The view's place on screen, where the pointer decides the interaction; none while the
  // view is not shown.
  const QRectF area = isVisible() ? QRectF(mapToGlobal(QPoint(0, 0)), size()) : QRectF();
  const QImage finished = finish_.render(frame, &app, area, std::nullopt, true, 256);
  if (finished.cacheKey() == image_.cacheKey()) return;
  image_ = finished;
  update();
}

void FinishedPreview::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(centredSquare(rect()), image_);
}

}  // namespace kd
