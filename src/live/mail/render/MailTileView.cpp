#include "live/mail/render/MailTileView.h"

#include "live/badges/render/BadgeEffectPainter.h"
#include "shaders/ScaledAboutCenter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kd {
namespace {

// A double "changes" when unequal, and always when not a number.
bool changes(double from, double to) { return std::isnan(from) || std::isnan(to) || from != to; }

// Everything of `bounds` but the stadium on `plate`.
QPainterPath outside(const QRectF& bounds, const QRectF& plate) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(bounds);
  const double radius = plate.height() / 2;
  path.addRoundedRect(plate, radius, radius);
  return path;
}

double deviceScale(const QPainter& painter) {
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  const double transform = std::abs(painter.transform().m11());
  return ratio * (transform > 0 ? transform : 1);
}

}  // namespace

void MailTileView::redraw() const {
  if (needsDisplay) needsDisplay();
}

std::optional<QRectF> MailTileView::fitBadge(const std::optional<QRectF>& badge, bool dock) {
  fitsDock = dock;
  if (!badge) {
    badgeRect_.reset();
  } else {
    const double d = badge->height() * (dock ? 0.019 : 0.012);
    // Left and down on screen; y grows downwards here.
    badgeRect_ = badge->adjusted(d, d, -d, -d).translated(-d, d);
  }
  redraw();
  return QRectF();
}

void MailTileView::setImage(const QImage& image) {
  if (image.cacheKey() == image_.cacheKey()) return;
  image_ = image;
  redraw();
}

void MailTileView::setBadgeText(const std::optional<QString>& text) {
  if (text == badgeText_) return;
  badgeText_ = text;
  redraw();
}

void MailTileView::setBadgeRect(const std::optional<QRectF>& rect) {
  badgeRect_ = rect;
  redraw();
}

void MailTileView::setBadgeOpacity(double opacity) {
  if (!changes(badgeOpacity_, opacity)) return;
  badgeOpacity_ = opacity;
  redraw();
}

void MailTileView::setArtworkOpacity(double opacity) {
  if (!changes(artworkOpacity_, opacity)) return;
  artworkOpacity_ = opacity;
  redraw();
}

void MailTileView::setIntensity(double intensity) {
  if (!changes(intensity_, intensity)) return;
  intensity_ = intensity;
  redraw();
}

void MailTileView::paint(QPainter& painter, const QRectF& bounds) const {
  // The badge plate is measured from the view's top left, and a panel's window places the
  // view wherever the tile lies in it.
  painter.save();
  painter.translate(bounds.topLeft());
  const QRectF area(QPointF(), bounds.size());
  const QRectF art = scaledAboutCenter(area, 1 / canvasScale);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (badgeRect_) painter.setClipPath(outside(area, *badgeRect_), Qt::IntersectClip);
  if (usesSystemBacking)
    painter.setClipRect(
        art.adjusted(art.width() * 0.13, art.height() * 0.15, -art.width() * 0.13, -art.height() * 0.15),
        Qt::IntersectClip);
  if (!image_.isNull()) {
    painter.setOpacity(artworkOpacity_);
    painter.drawImage(art, image_);
  }
  if (intensity_ > 0 && !reflection.isNull()) {
    painter.setOpacity(intensity_);
    painter.drawImage(art, reflection);
  }
  painter.restore();
  if (badgeOpacity_ > 0 && badgeRect_ && fireHeat > 0) paintEffect(painter, area);
  painter.restore();
}

void MailTileView::paintEffect(QPainter& painter, const QRectF& bounds) const {
  QRectF plate = *badgeRect_;
  const double h = plate.height();
  const bool seal = effect == BadgeEffect::wax;
  if (!fitsDock && (effect == BadgeEffect::sun || seal)) {
    // On the app switcher these two sit a little lower and larger.
    plate.translate(0.035 * h, 0.0175 * h);
    plate.adjust(-0.015 * h, -0.015 * h, 0.015 * h, 0.015 * h);
  }
  const auto draw = [&](QPainter& p) {
    if (!(seal && badgeText_)) {
      const double inset = effect == BadgeEffect::sun ? 0.022 * plate.height() : 0.09 * h;
      p.setClipPath(outside(bounds, plate.adjusted(inset, inset, -inset, -inset)), Qt::IntersectClip);
    }
    const double gust = effect == BadgeEffect::drip ? draft.jiggle : draft.gust;
    drawBadgeEffect(p, effect, plate, true, fireHeat, fireTime, gust, bounds);
    if (seal && badgeText_) drawSealCount(p, *badgeText_, plate, true);
  };
  painter.save();
  if (badgeOpacity_ >= 1) {
    draw(painter);
  } else {
    // The whole effect fades as one layer, not flame by flame.
    const double scale = deviceScale(painter);
    QImage layer((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      QPainter p(&layer);
      p.scale(scale, scale);
      p.translate(-bounds.topLeft());
      draw(p);
    }
    painter.setOpacity(badgeOpacity_);
    painter.drawImage(bounds, layer);
  }
  painter.restore();
}

}  // namespace kd
