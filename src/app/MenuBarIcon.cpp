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

// `glyph` in one colour, its coverage kept.
QImage inColor(const QImage& glyph, const QColor& color) {
  QImage painted(glyph.size(), QImage::Format_ARGB32_Premultiplied);
  painted.fill(color);
  QPainter painter(&painted);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, glyph);
  return painted;
}

// The glyph at `side` pixels, pale over a dark outline one pixel (two from 32 up) wide.
QPixmap outlined(const QIcon& glyph, int side) {
  const int width = side >= 32 ? 2 : 1;
  const int inner = side - 2 * width;
  const QImage mark = glyph.pixmap(inner, inner).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage outline = inColor(mark, QColor(24, 24, 28, 220));
  const QImage fill = inColor(mark, QColor(236, 236, 240));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  for (int dy = -width; dy <= width; ++dy) {
    for (int dx = -width; dx <= width; ++dx) painter.drawImage(width + dx, width + dy, outline);
  }
  painter.drawImage(width, width, fill);
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon menuBarIcon(const QString& path) {
  const QIcon glyph = QFile::exists(path) ? QIcon(path) : QIcon(stackedSquares());
  QIcon icon;
  for (const int side : {16, 22, 24, 32, 48, 64}) icon.addPixmap(outlined(glyph, side));
  return icon;
}

}  // namespace kd
