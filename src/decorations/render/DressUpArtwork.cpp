/*
 * Lays out one icon's decorations once, then paints, measures and hit-tests them in a square of
 * 100 by 100 units with y up. The constructor builds the cap, confetti, globe and cord only when
 * their settings ask for them, and the later methods go by which of these exist. Painting runs
 * from foliage at the bottom to the eyes on top, with the moving values supplied by the caller's
 * frame. Pictures are made by wrapping that same painting in a y-up transform over a copy of the
 * image.
 */
#include "decorations/render/DressUpArtwork.h"

#include "artwork/compositor/IconCanvas.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace kd {
namespace {

// Measures of one eye style, in units of the 100-unit square.
struct EyeGeometry {
  QPointF offset;  // eye 1's default offset from the face; eye 0 mirrors it
  QSizeF half;     // half-width and half-height of the eye box
  double pupil;    // pupil half-width; its half-height is 1.08 times that
  QPointF travel;  // pupil travel for a full gaze
};

EyeGeometry eyeGeometry(EyeStyle style) {
  switch (style) {
    case EyeStyle::googly:
      return {{9.5, 1.2}, {8.8, 11}, 4.05, {3.0, 3.3}};
    case EyeStyle::sleepy:
      return {{9.5, 0}, {8.8, 11}, 4.05, {3.0, 3.3}};
    case EyeStyle::button:
      return {{9.5, 0}, {4.2, 6}, 4.3, {0.5, 0.7}};
  }
  // Reached only by a value outside the three styles; it yields an eye of no size.
  return {};
}

const QColor orange = QColor::fromRgbF(1, 0.58f, 0);

// Stands in for any non-finite gaze component, so that no coordinate becomes NaN.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

}  // namespace

// Keeps a pointer to `materials`, which must therefore outlive this object. A null `cordBase`
// makes `base` serve for the layout of foliage, cap and cord as well; the globe is laid out on
// `base` in either case.
DressUpArtwork::DressUpArtwork(const DressUp& settings, std::string_view bundleID, const QImage& base,
                               const QImage& cordBase, bool studioWrap, const DecorationMaterials& materials)
    : settings_(settings),
      materials_(&materials),
      foliage_(settings.foliage.value_or(std::set<Foliage>{}), settings.sprigPlacements,
               cordBase.isNull() ? base : cordBase, materials) {
  const QImage& layout = cordBase.isNull() ? base : cordBase;
  if (settings.snowCap.value_or(false)) cap_ = SnowCap::make(layout);
  if (settings.confetti.value_or(false)) confetti_.emplace(bundleID, settings.confettiCount, settings.confettiSize);
  if (settings.snow.value_or(false)) globe_ = SnowGlobe::make(base, bundleID, materials);
  // Laid out also without lights: the eyes are centred on its silhouette's middle.
  LightCord cord(settings, bundleID, layout, studioWrap, materials);
  // Must be read before the cord is moved from on the next line.
  face_ = {cord.centerX(), 54};
  if (settings.lights) cord_ = std::move(cord);
}

QPointF DressUpArtwork::eyeCenter(int index) const {
  const int i = index == 0 ? 0 : 1;
  // A stored position replaces the default for its own eye only; an eye without an entry stays
  // tied to the face.
  if (settings_.eyePositions) {
    if (const auto it = settings_.eyePositions->find(i); it != settings_.eyePositions->end()) return it->second;
  }
  const QPointF offset = eyeGeometry(settings_.expression).offset;
  // Mirroring tilts the googly pair: with the face at (50, 54) and offset (9.5, 1.2), the eyes sit
  // at (40.5, 52.8) and (59.5, 55.2).
  return i == 0 ? face_ - offset : face_ + offset;
}

QRectF DressUpArtwork::eyeBox(int index) const {
  const QSizeF half = eyeGeometry(settings_.expression).half;
  const QPointF c = eyeCenter(index);
  // With y up, the rectangle's top() is its lower edge. A googly eye centred on (40.5, 52.8) gets
  // the corner (31.7, 41.8) and the size 17.6 by 22.
  return {c.x() - half.width(), c.y() - half.height(), 2 * half.width(), 2 * half.height()};
}

std::optional<QRectF> DressUpArtwork::capBounds() const { return cap_ ? std::optional(cap_->bounds()) : std::nullopt; }

QRectF DressUpArtwork::selectionBox() const {
  // Uniting a null rectangle with another gives the other one, so the box is not dragged to the
  // origin when the first parts are off.
  QRectF box;
  if (settings_.eyes) box = eyeBox(0) | eyeBox(1);
  if (cap_) box |= cap_->bounds();
  if (confetti_) box |= confetti_->bounds();
  box |= foliage_.bounds();
  if (globe_) box |= globe_->selectionBox();
  if (cord_) box |= cord_->selectionBox();
  if (box.isNull()) return {};
  // One unit of padding, cut at the square: a span from 0.5 to 60 becomes 0 to 61.
  return box.adjusted(-1, -1, 1, 1) & QRectF(0, 0, 100, 100);
}

// `tolerance` widens the targets of the confetti, eyes and cord; the cap, foliage and globe are
// tested without it.
bool DressUpArtwork::hitsDecoration(QPointF point, double tolerance) const {
  if (!std::isfinite(point.x()) || !std::isfinite(point.y())) return false;
  if (cap_ && cap_->bounds().contains(point)) return true;
  if (confetti_ && confetti_->contains(point, tolerance)) return true;
  if (foliage_.contains(point)) return true;
  if (settings_.eyes) {
    for (int i : {0, 1}) {
      if (eyeBox(i).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point)) return true;
    }
  }
  if (globe_ && globe_->selectionBox().contains(point)) return true;
  return cord_ && cord_->hitsDecoration(point, tolerance);
}

// Expects a painter whose y axis already points up, so rect.top() is the lower edge of the target.
// A rectangle 200 wide scales each unit to 2.
void DressUpArtwork::draw(QPainter& painter, const QRectF& rect, const DressUpFrame& frame) const {
  painter.save();
  painter.translate(rect.left(), rect.top());
  painter.scale(rect.width() / 100, rect.height() / 100);
  foliage_.draw(painter);
  if (cap_) cap_->draw(painter, frame.sweeps, frame.now);
  if (globe_) globe_->draw(painter, frame.snowPhase);
  if (confetti_) confetti_->draw(painter, frame.confettiElapsed);
  if (cord_) cord_->draw(painter, frame.time);
  if (settings_.construction.value_or(false)) drawBarricade(painter, frame.beacon);
  if (settings_.eyes) drawEyes(painter, {finiteOr0(frame.gaze.x()), finiteOr0(frame.gaze.y())});
  painter.restore();
}

// Builds each eye in layers: the white with its shadow, the pupil clipped to the white, and for
// sleepy eyes a lid over the pupil's upper part. Without the eye sprite only the pupil is painted.
void DressUpArtwork::drawEyes(QPainter& painter, QPointF gaze) const {
  const EyeGeometry geometry = eyeGeometry(settings_.expression);
  const std::optional<DecorationMaterial>& white = materials_->eye;
  const DropShadow shadow{{0.25, -0.8}, 1.1, QColor::fromRgbF(0, 0, 0, 0.6f)};
  const double r = geometry.pupil;
  for (int i : {0, 1}) {
    const QPointF c = eyeCenter(i);
    const QRectF e = eyeBox(i);
    painter.save();
    if (white)
      eyeWhites_[static_cast<std::size_t>(i)].paint(painter, shadow, e,
                                                    [&](QPainter& p) { drawUpright(p, white->image, e); });
    QPainterPath inner;
    inner.addEllipse(e.adjusted(0.07 * e.width(), 0.07 * e.height(), -0.07 * e.width(), -0.07 * e.height()));
    // Set after the white, so that its shadow is not cut; from here on the pupil stays inside an
    // ellipse inset by 7 percent on each side, however far it travels.
    painter.setClipPath(inner, Qt::IntersectClip);
    // The pupil rests 0.9 below the eye's centre. A full gaze to the right moves a googly pupil 3
    // units and a button one 0.5.
    const QPointF pupil(c.x() + gaze.x() * geometry.travel.x(), c.y() - 0.9 + gaze.y() * geometry.travel.y());
    const QRectF pupilBox(pupil.x() - r, pupil.y() - 1.08 * r, 2 * r, 2.16 * r);
    painter.save();
    QPainterPath round;
    round.addEllipse(pupilBox);
    painter.setClipPath(round, Qt::IntersectClip);
    // The bright spot sits up and to the left of the pupil's middle, which makes it look glossy;
    // the grey falls from 0.85 there to 0.035 and rises slightly towards the rim.
    QRadialGradient dark(QPointF(pupil.x() - 0.38 * r, pupil.y() + 0.48 * r), 1.55 * r);
    for (const auto& [at, level] : {std::pair{0.0, 0.85}, {0.19, 0.27}, {0.6, 0.035}, {1.0, 0.1}}) {
      const auto grey = static_cast<float>(level);
      dark.setColorAt(at, QColor::fromRgbF(grey, grey, grey));
    }
    paintInBands(painter, pupilBox, [&] { painter.fillRect(pupilBox, dark); });
    // Drops the pupil's clip but keeps the inset ellipse, which still bounds the lid.
    painter.restore();
    if (settings_.expression == EyeStyle::sleepy && white) {
      // The lid is the eye sprite painted again from 0.5 above the centre upwards, hiding the
      // pupil there, and then darkened by a 32 percent tint.
      painter.setClipRect(QRectF(e.left(), c.y() + 0.5, e.width(), e.height() / 2), Qt::IntersectClip);
      drawUpright(painter, white->image, e);
      QColor lid = darkGrey();
      lid.setAlphaF(0.32f);
      painter.fillRect(e, lid);
    }
    painter.restore();
  }
}

void DressUpArtwork::drawBarricade(QPainter& painter, double beacon) const {
  painter.save();
  painter.translate(7, 8);
  // The angle is in radians and rotate() takes degrees: about -4.3. With y up this lowers the
  // right end, by some 3.7 units over a width of 49.
  painter.rotate(-0.075 * 180 / M_PI);
  if (const auto& barricade = materials_->barricade) {
    const QRectF rect(0, -1, 49, 25.7);
    barricade_.paint(painter, {{0.35, -0.7}, 0.9, QColor::fromRgbF(0, 0, 0, 0.6f)}, rect,
                     [&](QPainter& p) { drawUpright(p, barricade->image, rect); });
  }
  // A lamp level that is not finite counts as dark, and others are held to 0 … 1 so that the
  // alphas below stay valid.
  const double b = std::isfinite(beacon) ? std::clamp(beacon, 0.0, 1.0) : 0;
  const QPointF lamp(5.15, 21.55);
  QRadialGradient glow(lamp, 4.2);
  glow.setColorAt(0, QColor::fromRgbF(1, 0.91f, 0.52f, static_cast<float>(0.92 * b)));
  QColor halo = orange;
  halo.setAlphaF(static_cast<float>(0.54 * b));
  glow.setColorAt(0.4, halo);
  halo.setAlphaF(0);
  glow.setColorAt(1, halo);
  // Screen can only lighten, so the glow never darkens the barricade; at level 0 it changes
  // nothing.
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(lamp, 4.2, 4.2);
  painter.restore();
}

QImage DressUpArtwork::drawnOver(const QImage& image, const DressUpFrame& frame, double canvasScale) const {
  if (image.isNull()) return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Drawn onto the pixels themselves, the ratio given back after: a painter takes no ratio
  // below 1, so a picture of fewer pixels than points would get its decorations twice
  // too large, towards its far corner.
  const qreal ratio = out.devicePixelRatio();
  out.setDevicePixelRatio(1);
  const QSizeF size = out.size();
  // `canvasScale` is how many times larger the image is than the decorated square at its centre. A
  // 240 pixel image at 1.2 gives a 200 pixel square starting at (20, 20); a zero, negative or
  // non-finite scale counts as 1.
  const double scale = std::isfinite(canvasScale) && canvasScale > 0 ? canvasScale : 1;
  const QSizeF inner = size / scale;
  const QRectF rect(QPointF((size.width() - inner.width()) / 2, (size.height() - inner.height()) / 2), inner);
  {
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(yUpTransform(size, size));
    draw(painter, rect, frame);
  }
  out.setDevicePixelRatio(ratio);
  return out;
}

// Shares drawnOver with the animated pictures, so a still one has the same placement and differs
// only in its default frame.
QImage DressUpArtwork::still(const QImage& image, double canvasScale) const {
  return drawnOver(image, DressUpFrame{}, canvasScale);
}

}  // namespace kd
