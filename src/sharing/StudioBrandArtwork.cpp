/*
 * Tints one-colour shapes at the resolution of the painter's device. The glyph is first rendered
 * in black into a scratch image, then takes the same path as any other mask: the alpha is kept and
 * the colour painted into it.
 */
#include "sharing/StudioBrandArtwork.h"

#include "artwork/controls/symbols/StudioMarkDrawing.h"

#include <QPainter>

#include <algorithm>

namespace kd::sharing {

const QImage& studioWordmark() {
  static const QImage wordmark = [] {
    QImage image(":/sharing/ShareWordmark.png");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }();
  return wordmark;
}

void drawStudioGlyph(QPainter& painter, const QRectF& rect, const QColor& color) {
  // Under a scale of 2, a 10 × 10 rect at the origin gives a 20 × 20 mark, rendered sharp instead
  // of enlarged.
  const QRect device = painter.transform().mapRect(rect).toAlignedRect();
  if (device.isEmpty()) return;
  QImage mark(device.size(), QImage::Format_ARGB32_Premultiplied);
  mark.fill(Qt::transparent);
  {
    QPainter petals(&mark);
    // Drawn in the card's points, so that the petals' borders keep their width.
    petals.scale(device.width() / rect.width(), device.height() / rect.height());
    // Only the alpha outlives drawMasked, so the black never shows.
    drawStudioMark(petals, std::min(rect.width(), rect.height()), Qt::black);
  }
  drawMasked(painter, mark, rect, color);
}

void drawMasked(QPainter& painter, const QImage& mask, const QRectF& rect, const QColor& color) {
  const QRect device = painter.transform().mapRect(rect).toAlignedRect();
  if (mask.isNull() || device.isEmpty()) return;
  QImage tinted = mask.scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter fill(&tinted);
    // SourceIn multiplies the colour by the alpha already there, so soft edges stay soft.
    fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
    fill.fillRect(tinted.rect(), color);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, tinted);
  painter.restore();
}

}  // namespace kd::sharing
