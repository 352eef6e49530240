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
  if (isWindow()) {
    picture_.draw(painter, rect(), event->rect(), screenArea);
    return;
  }
  // Inside another window the picture's clearing would punch a hole through that window's
  // background (black on screen): it draws into a clear layer laid over the background.
  painter.drawImage(QPointF(0, 0), picture_.image(size(), devicePixelRatioF(), screenArea));
}

}  // namespace kd
