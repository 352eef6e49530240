#include "sharing/StudioBrandArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace kd::sharing {

const QImage& studioWordmark() {
  static const QImage wordmark = [] {
    QImage image(":/sharing/ShareWordmark.png");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }();
  return wordmark;
}

void drawStudioGlyph(QPainter& painter, const QRectF& rect, const QColor& color) {
  // The proportions of the program's mark: a rounded tile with a diamond standing in it.
  const double unit = rect.width() / 46.0;
  const QRectF tile = rect.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit);
  QPainterPath glyph;
  glyph.addRoundedRect(tile, 11 * unit, 11 * unit);
  const QPointF c = tile.center();
  QPainterPath diamond;
  diamond.addPolygon(QPolygonF{QPointF(c.x(), c.y() - 12 * unit), QPointF(c.x() + 8 * unit, c.y() + 3 * unit),
                               QPointF(c.x(), c.y() + 11 * unit), QPointF(c.x() - 8 * unit, c.y() + 3 * unit)});
  diamond.closeSubpath();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(glyph.subtracted(diamond), color);
  painter.restore();
}

void drawMasked(QPainter& painter, const QImage& mask, const QRectF& rect, const QColor& color) {
  const QRect device = painter.transform().mapRect(rect).toAlignedRect();
  if (mask.isNull() || device.isEmpty()) return;
  QImage tinted = mask.scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter fill(&tinted);
    fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
    fill.fillRect(tinted.rect(), color);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, tinted);
  painter.restore();
}

}  // namespace kd::sharing
