// Snow in the 100-unit space (y up): a cap lying along the top edge of the icon's
// silhouette that pointer strokes push off, and a globe's bank along the bottom edge
// whose flakes fly up inside the icon during a flurry.
#pragma once

#include "artwork/compositor/DropShadow.h"
#include "decorations/render/DecorationMaterial.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <string_view>
#include <vector>

namespace kd {

class SnowCap {
 public:
  // One column of snow.
  struct Grain {
    double x = 0;      // column centre
    double edge = 0;   // the icon's top edge here, at most 97
    double depth = 0;  // snow above the edge
  };
  struct Disturbance {
    double lift = 0;
    double drift = 0;
    double cleared = 0;
  };
  // One pointer stroke across the icon; it fades out over `lifetime`.
  struct Sweep {
    static constexpr double lifetime = 1.35;
    QPointF from, to;
    double start = 0;  // seconds, on the clock of `now`
    Disturbance displacement(const Grain& grain, double now) const;
  };

  // The cap along the top of `base`'s silhouette; nothing when it has none.
  static std::optional<SnowCap> make(const QImage& base);

  void draw(QPainter& painter, const std::vector<Sweep>& sweeps, double now) const;

  const std::vector<std::vector<Grain>>& runs() const { return runs_; }
  QRectF bounds() const { return bounds_; }

 private:
  std::vector<std::vector<Grain>> runs_;  // contiguous stretches, left to right
  QRectF bounds_;
};

class SnowGlobe {
 public:
  static constexpr int flakeCount = 62;
  struct Flake {
    QPointF root;  // resting place on the bank
    double size = 0;
    double lift = 0;
    double drift = 0;
    double delay = 0;  // start of its flight as a fraction of the flurry
  };

  // The bank along the bottom of `base`'s silhouette with the app's flakes; nothing when
  // the image has no silhouette. The flakes are drawn from `materials`, which must outlive
  // the globe and its copies.
  static std::optional<SnowGlobe> make(const QImage& base, std::string_view bundleID,
                                       const DecorationMaterials& materials = DecorationMaterials::shared());

  // Paints the bank and flakes `phase` (0…1) through a flurry, only inside the silhouette.
  void draw(QPainter& painter, double phase) const;

  const std::vector<Flake>& flakes() const { return flakes_; }
  QRectF selectionBox() const { return selectionBox_; }
  const QPainterPath& bed() const { return bed_; }

 private:
  // `draw` on the picture `painter` paints on. Requires: premultiplied ARGB32.
  void drawOn(QPainter& painter, QImage& target, double phase) const;

  std::vector<Flake> flakes_;
  QImage mask_;  // 100 by 100 Grayscale8, row 0 at the top
  DeviceMask deviceMask_;
  QPainterPath bed_;
  CachedShadowLayer paintedBed_;
  QRectF selectionBox_;
  const DecorationMaterials* materials_ = nullptr;
};

}  // namespace kd
