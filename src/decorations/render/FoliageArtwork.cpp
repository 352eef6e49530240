/*
 * Fits the foliage sprites to the visible part of an icon, then paints and hit-tests them. The
 * constructor derives one transform from the icon's opaque pixels and builds a layer per available
 * sprig, each with a rectangle centred on the origin and a pose that carries it into unit space.
 * Painting applies that pose; hit tests apply its inverse, so both agree on where a sprig lies.
 */
#include "decorations/render/FoliageArtwork.h"

#include "artwork/compositor/DropShadow.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/IconPixels.h"

#include <algorithm>

namespace kd {
namespace {

// The kinds' rectangles in the 100-unit design space, before the fit.
QRectF designRect(Foliage kind) {
  switch (kind) {
    case Foliage::laurels:
      return {2, 2, 96, 70};
    case Foliage::ivy:
      return {4, 32, 66, 64};
    case Foliage::pine:
      return {44, 47, 53, 49};
  }
  return {};
}

// Returns a reference because each layer keeps the address of the sprite inside `materials`, which
// must therefore outlive the artwork.
const std::optional<DecorationMaterial>& material(const DecorationMaterials& materials, Foliage kind) {
  switch (kind) {
    case Foliage::laurels:
      return materials.laurels;
    case Foliage::ivy:
      return materials.ivy;
    case Foliage::pine:
      return materials.pine;
  }
  return materials.laurels;
}

// Maps the design space onto the visible box of `base`; identity when nothing is visible.
QTransform fit(const QImage& base) {
  const std::optional<IconPixels> pixels = IconPixels::make(base, 100);
  if (!pixels) return {};
  const auto bytes = pixels->bytes();
  QRectF box;
  for (int i = 0; i < 10000; ++i) {
    const int column = i % 100, row = i / 100;
    // Row 0 is the top of the picture while y points up, so its pixels cover y 99 to 100. Fainter
    // pixels do not widen the box.
    if (bytes[static_cast<std::size_t>(i) * 4 + 3] > 128) box |= QRectF(column, 99 - row, 1, 1);
  }
  if (box.isNull()) return {};
  // The longer side sets the scale, and the centre is held where the scaled square stays within 0
  // … 100. A 41-unit box centred at x 20.5 gives 0.5, raised to 0.6; m is then 30 and cx moves to
  // 30, so the square spans 0 … 60. From 82 units up the result is the identity.
  const double f = std::clamp(std::max(box.width(), box.height()) / 82, 0.6, 1.0);
  const double m = 50 * f;
  const double cx = std::clamp(box.center().x(), m, 100 - m);
  const double cy = std::clamp(box.center().y(), m, 100 - m);
  // The last call acts on points first: they are centred on the origin, scaled, then moved to (cx,
  // cy).
  QTransform t;
  t.translate(cx, cy);
  t.scale(f, f);
  t.translate(-50, -50);
  return t;
}

}  // namespace

FoliageArtwork::FoliageArtwork(const std::set<Foliage>& kinds,
                               const std::optional<std::map<Foliage, SprigPlacement>>& placements, const QImage& base,
                               const DecorationMaterials& materials) {
  if (kinds.empty()) return;
  placement_ = fit(base);
  // This fixed order is the stacking order: laurels at the bottom, pine on top.
  for (const Foliage kind : {Foliage::laurels, Foliage::ivy, Foliage::pine}) {
    if (!kinds.contains(kind)) continue;
    const std::optional<DecorationMaterial>& sprite = material(materials, kind);
    if (!sprite) continue;
    const QRectF fitted = placement_.mapRect(designRect(kind));
    SprigPlacement pose{.center = fitted.center(), .angle = 0, .scale = std::nullopt};
    if (placements) {
      // A stored placement replaces the whole pose, while the rectangle below still takes its size
      // from the fit.
      if (const auto it = placements->find(kind); it != placements->end()) pose = it->second;
    }
    const QRectF rect(-fitted.width() / 2, -fitted.height() / 2, fitted.width(), fitted.height());
    layers_.push_back({kind, &*sprite, rect, pose});
    bounds_ |= pose.transform().mapRect(rect);
  }
}

void FoliageArtwork::draw(QPainter& painter) const {
  if (layers_.empty()) return;
  const DropShadow shadow{{0.3, -0.65}, 1, QColor::fromRgbF(0, 0, 0, 0.48f)};
  // All sprigs go through one shadow pass, bounded by the union of their posed rectangles.
  painted_.paint(painter, shadow, bounds_, [&](QPainter& p) {
    for (const Layer& layer : layers_) {
      p.save();
      // Combined with the painter's current transform; replacing it would lose the mapping from
      // units to pixels.
      p.setTransform(layer.pose.transform(), true);
      drawUpright(p, layer.sprite->image, layer.rect);
      p.restore();
    }
  });
}

bool FoliageArtwork::contains(QPointF point) const {
  return std::any_of(layers_.begin(), layers_.end(), [&](const Layer& layer) {
    return layer.sprite->contains(layer.pose.transform().inverted().map(point), layer.rect);
  });
}

std::optional<Foliage> FoliageArtwork::sprig(QPointF point) const {
  // Walks from the last painted layer down, so where ivy and pine overlap the pine wins. Laurels
  // are skipped, though contains() counts them.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    if (it->style == Foliage::laurels) continue;
    if (it->sprite->contains(it->pose.transform().inverted().map(point), it->rect)) return it->style;
  }
  return std::nullopt;
}

const FoliageArtwork::Layer* FoliageArtwork::layer(Foliage kind) const {
  const auto it = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.style == kind; });
  return it == layers_.end() ? nullptr : &*it;
}

std::optional<SprigPlacement> FoliageArtwork::pose(Foliage kind) const {
  const Layer* found = layer(kind);
  return found ? std::optional(found->pose) : std::nullopt;
}

std::vector<QPointF> FoliageArtwork::corners(Foliage kind) const {
  const Layer* found = layer(kind);
  if (!found) return {};
  const QTransform t = found->pose.transform();
  const QRectF& r = found->rect;
  // With y up, top() is the smallest y and so the lower edge. The corners turn with the pose, so
  // they need not form an upright box.
  return {t.map(QPointF(r.left(), r.top())), t.map(QPointF(r.right(), r.top())), t.map(QPointF(r.right(), r.bottom())),
          t.map(QPointF(r.left(), r.bottom()))};
}

}  // namespace kd
