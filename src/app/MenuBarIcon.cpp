#include "app/MenuBarIcon.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace kd {

namespace {

// Three squares stacked in depth, drawn on a 22-point grid.
QPixmap stackedSquares() {
  QPixmap pixmap(44, 44);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(216, 216, 216), 1.5));
  for (int i = 0; i < 3; ++i) painter.drawRoundedRect(QRectF(3 + 3 * i, 9 - 3 * i, 10, 10), 2, 2);
  return pixmap;
}

}  // namespace

QIcon menuBarIcon(const QString& path) {
  QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon(stackedSquares());
  icon.setIsMask(true);
  return icon;
}

}  // namespace kd
