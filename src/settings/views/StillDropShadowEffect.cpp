/*
 * Draws a cached, blurred shadow beneath a widget. The setters drop the cached picture and ask for
 * a repaint; the next draw casts it again through castShadow, and later repaints reuse it until an
 * input or the source rectangle changes. The offset and radius also shape the effect's bounds, so
 * their setters report new bounds as well.
 */
#include "settings/views/StillDropShadowEffect.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>

namespace kd {
namespace {

// Qt's blur effect widens the radius it is given by this factor; its drop shadow does not.
constexpr double kBlurEffectScale = 2.5;

}  // namespace

QImage castShadow(const QImage& outline, const QRectF& area, const QRect& bounds, QPointF offset, const QColor& color,
                  double radius) {
  QImage moved(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  moved.fill(Qt::transparent);
  {
    QPainter painter(&moved);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture's origin is the top left of `bounds`, so the outline is shifted by the offset
    // minus that corner. With an area at (0, 0), offset (0, 4) and radius 20, `bounds` starts at
    // (-20, -16) and the outline lands at (20, 20).
    painter.drawImage(area.translated(offset - QPointF(bounds.topLeft())), outline);
  }
  QGraphicsScene scene;
  QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(moved));
  auto* blur = new QGraphicsBlurEffect;
  // A wanted radius of 20 is passed as 8, which the blur effect widens back to 20.
  blur->setBlurRadius(radius / kBlurEffectScale);
  blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
  item->setGraphicsEffect(blur);
  const QRectF whole(QPointF(0, 0), QSizeF(moved.size()));
  scene.setSceneRect(whole);
  QImage shadow(moved.size(), QImage::Format_ARGB32_Premultiplied);
  shadow.fill(Qt::transparent);
  {
    QPainter painter(&shadow);
    scene.render(&painter, whole, whole);
    // SourceIn keeps the blurred alpha and replaces the colour, so a translucent `color` thins the
    // shadow further.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shadow.rect(), color);
  }
  return shadow;
}

void StillDropShadowEffect::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  refreshShadow();
}

void StillDropShadowEffect::setBlurRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  // QGraphicsEffect must be told when boundingRectFor would give another result; a colour change
  // leaves the bounds alone and needs only the repaint.
  updateBoundingRect();
  refreshShadow();
}

void StillDropShadowEffect::setOffset(QPointF offset) {
  if (offset == offset_) return;
  offset_ = offset;
  updateBoundingRect();
  refreshShadow();
}

void StillDropShadowEffect::refreshShadow() {
  shadow_ = QImage();
  update();
}

QRectF StillDropShadowEffect::boundingRectFor(const QRectF& rect) const {
  return rect.united(rect.translated(offset_).adjusted(-radius_, -radius_, radius_, radius_));
}

void StillDropShadowEffect::setOutline(const QImage& outline) {
  outline_ = outline;
  refreshShadow();
}

void StillDropShadowEffect::draw(QPainter* painter) {
  const QRectF area = sourceBoundingRect(Qt::LogicalCoordinates);
  if (!outline_.isNull()) {
    // Rounded outwards to whole pixels, so that the picture holds the full shadow and is drawn at
    // an integer position.
    const QRect bounds = boundingRectFor(area).toAlignedRect();
    // Only the area is compared here, because changes of outline, colour, radius and offset have
    // already cleared `shadow_`.
    if (shadow_.isNull() || shadowArea_ != area) {
      shadow_ = castShadow(outline_, area, bounds, offset_, color_, radius_);
      shadowArea_ = area;
      ++shadowsMade_;
    }
    painter->drawImage(bounds.topLeft(), shadow_);
  }
  // The source goes last so that it covers the shadow; without an outline it is all that is drawn.
  drawSource(painter);
}

}  // namespace kd
