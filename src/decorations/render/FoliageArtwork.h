// Foliage sprigs (laurels, ivy, pine) fitted to the visible box of the icon's artwork and
// posed by the user, painted below every other decoration in the 100-unit space (y up).
#pragma once

#include "artwork/compositor/DropShadow.h"
#include "decorations/DressUp.h"
#include "decorations/render/DecorationMaterial.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kd {

class FoliageArtwork {
 public:
  struct Layer {
    Foliage style;
    const DecorationMaterial* sprite;
    QRectF rect;  // in the sprig's own frame, centred on the origin
    SprigPlacement pose;
  };

  // Lays out the kinds in `kinds` over `base` from `materials`; `placements` replaces the
  // fitted pose of a kind (never its size).
  FoliageArtwork(const std::set<Foliage>& kinds, const std::optional<std::map<Foliage, SprigPlacement>>& placements,
                 const QImage& base, const DecorationMaterials& materials = DecorationMaterials::shared());

  void draw(QPainter& painter) const;
  // Whether any sprig's opaque pixels cover the unit-space point.
  bool contains(QPointF point) const;
  // The topmost editable sprig (ivy or pine) under the point.
  std::optional<Foliage> sprig(QPointF point) const;
  std::optional<SprigPlacement> pose(Foliage kind) const;
  // The sprig box's corners in unit space: (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY).
  std::vector<QPointF> corners(Foliage kind) const;

  QRectF bounds() const { return bounds_; }
  QTransform placement() const { return placement_; }
  const std::vector<Layer>& layers() const { return layers_; }

 private:
  const Layer* layer(Foliage kind) const;

  std::vector<Layer> layers_;
  QRectF bounds_;
  QTransform placement_;
  CachedShadowLayer painted_;
};

}  // namespace kd
