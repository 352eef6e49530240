#include "live/mail/views/PictureGlyph.h"

#include <QPainter>

namespace kd {

PictureGlyph::PictureGlyph(QWidget* parent) : QWidget(parent) {}

void PictureGlyph::setPath(const QString& path) {
  if (path == path_) return;
  path_ = path;
  picture_.reset();
  update();
}

void PictureGlyph::paintEvent(QPaintEvent*) {
  if (!picture_) picture_ = path_.isEmpty() ? QImage() : QImage(path_);
  if (picture_->isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF fitted = QSizeF(picture_->size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  painter.drawImage(target, *picture_);
}

}  // namespace kd
