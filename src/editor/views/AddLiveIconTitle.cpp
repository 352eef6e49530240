#include "editor/views/AddLiveIconTitle.h"

#include <QPainter>
#include <QPainterPath>

namespace kd {

namespace {

struct Metrics {
  double spacing, padX, padY, radius;
};

Metrics metrics(bool large) { return large ? Metrics{6, 9, 2, 6} : Metrics{4, 6, 1, 4}; }

}  // namespace

AddLiveIconTitle::AddLiveIconTitle(bool large, QWidget* parent) : QWidget(parent), large_(large) {
  setAccessibleName("Add a Live Icon");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont AddLiveIconTitle::titleFont() const {
  QFont font = this->font();
  font.setPointSizeF(font.pointSizeF() * (large_ ? 2.2 : 1.45));
  font.setBold(true);
  return font;
}

QSize AddLiveIconTitle::sizeHint() const {
  const QFontMetricsF fm(titleFont());
  const Metrics m = metrics(large_);
  const double width = fm.horizontalAdvance("Add a") + fm.horizontalAdvance("Live") + 2 * m.padX +
                       fm.horizontalAdvance("Icon") + 2 * m.spacing;
  return QSizeF(width + 1, fm.height() + 2 * m.padY + 1).toSize();
}

void AddLiveIconTitle::paintEvent(QPaintEvent*) {
  const QFont font = titleFont();
  const QFontMetricsF fm(font);
  const Metrics m = metrics(large_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  const double h = height();
  double x = 0;
  painter.drawText(QRectF(x, 0, width(), h), Qt::AlignVCenter | Qt::AlignLeft, "Add a");
  x += fm.horizontalAdvance("Add a") + m.spacing;

  // The letters are cut out of the red shape, so what lies behind shows through them.
  const QSizeF pill(fm.horizontalAdvance("Live") + 2 * m.padX, fm.height() + 2 * m.padY);
  QImage layer((pill * devicePixelRatioF()).toSize(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(devicePixelRatioF());
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(), pill), m.radius, m.radius);
    p.fillPath(shape, QColor::fromRgbF(1.0f, 0.2f, 0.27f));
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(QPointF(), pill), Qt::AlignCenter, "Live");
  }
  painter.drawImage(QPointF(x, (h - pill.height()) / 2), layer);
  x += pill.width() + m.spacing;
  painter.drawText(QRectF(x, 0, width() - x, h), Qt::AlignVCenter | Qt::AlignLeft, "Icon");
}

}  // namespace kd
