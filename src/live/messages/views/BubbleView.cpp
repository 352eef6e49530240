#include "live/messages/views/BubbleView.h"

#include <QPaintEvent>
#include <QPainter>

namespace kd {

BubbleView::BubbleView(const Renderers& renderers, QWidget* parent) : QWidget(parent), picture_(renderers) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void BubbleView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRectF screenArea = window() ? QRectF(mapToGlobal(QPointF(0, 0)), QSizeF(size())) : QRectF();
  picture_.draw(painter, rect(), event->rect(), screenArea);
}

}  // namespace kd
