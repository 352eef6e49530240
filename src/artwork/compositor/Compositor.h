// The icon compositor: one finished icon frame from a base image and a style, on the
// 256-unit canvas: the base, the usage fill (or the water fill), the glowing fill edge,
// the emblem with its shadow, and the percentage and countdown badges.
#pragma once

#include "artwork/compositor/PreviewTargets.h"
#include "artwork/compositor/WeeklyCountdown.h"
#include "records/Style.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <optional>

namespace kd {

class IconCanvas;
struct Renderers;

// What the compositor draws: everything, base and fill only, or emblem and badges only on
// a transparent canvas.
enum class ArtworkLayer { complete, background, foreground };

struct ArtworkOptions {
  ArtworkLayer layer = ArtworkLayer::complete;
  // Grayscale8 clip mask of the badge plates (any square size); null: insetTileMask of the base.
  QImage badgeMask;
  double glowPhase = 0.25;  // one period of the edge glow's highlight per 1.0
  double motionLight = 0;   // brightening of the edge glow, 0…1
  // A ready tinted copy of the base (the result of `applying`) for the blended fill.
  QImage blendedFill;
  double waterTime = 0;
  double waterTilt = 0;
  double waterKick = 0;
  std::optional<WeeklyCountdown> countdown;
  PreviewTargets* targets = nullptr;  // receives the named regions of the frame
  // Pixels per side of the frame; unset (or below 1): 256 × the screen's pixel ratio.
  std::optional<int> rasterSide;
  // The renderers handed down by the composition; none, or no water renderer: the water
  // fill draws nothing.
  const Renderers* renderers = nullptr;
};

// The frame for `used` percent used (absent: no percentage; a value that is not finite
// counts as absent). The result measures 256 device-independent units, premultiplied ARGB32.
QImage artwork(const QImage& base, const Style& style, std::optional<double> used, const ArtworkOptions& options = {});

// Where the emblem goes for an image measuring `image` units, and its shadow.
struct EmblemPlacement {
  QRectF box;         // the emblemSize square at the emblem's position
  QRectF rect;        // the image fitted into the box, centred, moved by emblemX and emblemY
  double shadowBlur;  // radius
  QPointF shadowOffset;
  double shadowOpacity;
};
EmblemPlacement emblemPlacement(const Style& style, QSizeF image);

// A grey mask at `side` pixels, white where the icon's opaque tile lies (alpha above 0.94),
// shrunk by 5 canvas units and softened by 0.55 units; null for a null base.
QImage insetTileMask(const QImage& base, int side);

// The glowing edge of the fill at height y across `tile`, drawn in overlay onto the pixels
// already on the canvas; the highlight moves left and right with `phase`.
void drawEdgeGlow(IconCanvas& canvas, const QRectF& tile, double y, double phase, QColor tint, double motionLight);

// The icon shown at `side` points on a display of `scale`: a Lanczos downscale to
// max(1, round(side × scale)) pixels, or the icon itself when it is not larger.
QImage thumbnailImage(const QImage& icon, double side, double scale);

}  // namespace kd
