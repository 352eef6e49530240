// The decorations of one icon laid out once from its settings, bundle identifier and
// image, then painted any number of times, animated or still, in the 100-unit space (y
// up) mapped onto a rectangle; with the editor's selection box and hit test. It places the
// eyes and the barricade itself.
#pragma once

#include "artwork/compositor/DropShadow.h"
#include "decorations/DressUp.h"
#include "decorations/render/Confetti.h"
#include "decorations/render/FoliageArtwork.h"
#include "decorations/render/LightCord.h"
#include "decorations/render/Snow.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace kd {

// What moves between frames.
struct DressUpFrame {
  double time = 0;  // the lights' clock, seconds
  QPointF gaze;     // the eyes' look, each component about −1 … 1
  double snowPhase = 0;
  double confettiElapsed = 0;
  double beacon = 0.65;  // the barricade lamp's brightness
  std::vector<SnowCap::Sweep> sweeps;
  double now = 0;  // the sweeps' clock
};

class DressUpArtwork {
 public:
  // `cordBase`, when not null, is the silhouette the lights, the cap and the foliage follow
  // and the eyes are centred on; `base` is the image being decorated. `studioWrap` hangs
  // the lights in the fixed design of the program's own icon. The sprites come from
  // `materials`, which must outlive the artwork and its copies.
  DressUpArtwork(const DressUp& settings, std::string_view bundleID, const QImage& base,
                 const QImage& cordBase = QImage(), bool studioWrap = false,
                 const DecorationMaterials& materials = DecorationMaterials::shared());

  // Paints every decoration with the unit square mapped onto `rect` (painter units, y up).
  void draw(QPainter& painter, const QRectF& rect, const DressUpFrame& frame) const;
  // `image` with `frame` of the decorations painted over it, into the central
  // 1 / canvasScale of its pixels, whatever its pixel ratio; the ratio is kept.
  QImage drawnOver(const QImage& image, const DressUpFrame& frame, double canvasScale = 1) const;
  // drawnOver() at rest.
  QImage still(const QImage& image, double canvasScale = 1) const;

  QRectF selectionBox() const;
  bool hitsDecoration(QPointF point, double tolerance) const;
  QPointF eyeCenter(int index) const;
  std::optional<QRectF> capBounds() const;

  const DressUp& settings() const { return settings_; }
  const FoliageArtwork& foliage() const { return foliage_; }
  // The string lights; absent when they are off.
  const std::optional<LightCord>& cord() const { return cord_; }
  QPointF face() const { return face_; }

 private:
  QRectF eyeBox(int index) const;
  void drawEyes(QPainter& painter, QPointF gaze) const;
  void drawBarricade(QPainter& painter, double beacon) const;

  DressUp settings_;
  const DecorationMaterials* materials_;
  std::optional<SnowCap> cap_;
  std::optional<SnowGlobe> globe_;
  std::optional<Confetti> confetti_;
  std::optional<LightCord> cord_;
  FoliageArtwork foliage_;
  QPointF face_;
  std::array<CachedShadowLayer, 2> eyeWhites_;
  CachedShadowLayer barricade_;
};

}  // namespace kd
