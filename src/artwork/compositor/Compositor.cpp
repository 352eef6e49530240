/*
 * Builds an icon frame in layers on one square canvas, measured in units with y pointing up. The
 * base goes in first, with water laid over it if wanted; otherwise the usage fill recolours the
 * lower pixel rows. The edge glow, the emblem with its shadow and the badges follow, each drawn
 * over what is already there, so their order matters. Some steps paint through the canvas's
 * painter and others write its pixels directly, which means converting between y-up units and
 * pixel rows counted from the top. A background frame stops after the fill, and a foreground frame
 * starts at the emblem.
 */
#include "artwork/compositor/Compositor.h"

#include "artwork/compositor/Badges.h"
#include "artwork/compositor/ColorKernels.h"
#include "artwork/compositor/CompositeKernels.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/ImageMemos.h"
#include "artwork/compositor/MaskKernels.h"
#include "artwork/compositor/PaintDrawing.h"
#include "artwork/compositor/PixelRows.h"
#include "artwork/compositor/Renderers.h"
#include "artwork/compositor/ScaleKernels.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <cstring>
#include <numbers>

namespace kd {

namespace {

int screenSide() {
  // Without an application object there is no screen to ask, so one pixel per unit is used.
  const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  return std::max(1, static_cast<int>(std::lround(IconCanvas::units * ratio)));
}

QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The emblem's shadow colour for its mode: black, or the emblem's average colour × 0.55.
QColor shadowColour(EmblemShadow mode, const QImage& emblem) {
  if (mode != EmblemShadow::layerColor) return Qt::black;
  const auto mean = areaAverage(premultiplied(emblem));
  // A fully transparent emblem has no colour to average, and this also avoids dividing by zero.
  if (!(mean[3] > 0)) return Qt::black;
  // Dividing by the mean alpha undoes the premultiplication, so transparent parts do not darken
  // the result: mean red 0.25 at mean alpha 0.5 gives 0.5 × 0.55 = 0.275.
  const auto component = [&](int i) { return static_cast<float>(mean[static_cast<std::size_t>(i)] / mean[3] * 0.55); };
  return QColor::fromRgbF(component(0), component(1), component(2));
}

// A blurred, tinted copy of the emblem's alpha drawn under where the emblem goes.
void drawEmblemShadow(IconCanvas& canvas, const QImage& emblem, const QRectF& rect, QColor colour, double opacity,
                      double blur, QPointF offset) {
  const double pixelsPerUnit = canvas.side() / IconCanvas::units;
  const double sigma = blur / 2 * pixelsPerUnit;  // a shadow's blur radius spans about two deviations
  const QRectF shadowRect = rect.translated(offset);
  const QTransform toPixels = canvas.canvasTransform();
  // Three deviations plus a pixel leave room for the blur to fade out. A blur of 7.2 units at one
  // pixel per unit has sigma 3.6 and margin 12.
  const int margin = static_cast<int>(std::ceil(3 * sigma)) + 1;
  const QRect area =
      toPixels.mapRect(shadowRect).toAlignedRect().adjusted(-margin, -margin, margin, margin) & canvas.image().rect();
  if (area.isEmpty()) return;
  QImage shape(area.size(), QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  {
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The canvas transform applies first, then the shift that puts the area's top-left pixel at
    // the origin of the small raster.
    painter.setWorldTransform(toPixels * QTransform::fromTranslate(-area.x(), -area.y()));
    drawUpright(painter, emblem, shadowRect);
  }
  const QImage alpha = gaussianBlur(alphaToGrey(shape), sigma);
  // The colour is multiplied by the opacity once here and by the blurred alpha per pixel below,
  // which yields premultiplied pixels with each colour within its alpha.
  const double a = std::clamp(opacity, 0.0, 1.0);
  const double r = colour.redF() * a, g = colour.greenF() * a, b = colour.blueF() * a;
  QImage shadow(area.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < area.height(); ++y) {
    const uchar* in = alpha.constScanLine(y);
    std::uint32_t* out = argbRow(shadow, y);
    for (int x = 0; x < area.width(); ++x) {
      const double m = in[x] / 255.0;
      out[x] = packArgb(unitToByte(a * m), unitToByte(r * m), unitToByte(g * m), unitToByte(b * m));
    }
  }
  QPainter& painter = canvas.painter();
  painter.save();
  // The shadow is already in canvas pixels, so it is drawn without the unit transform, which the
  // restore brings back.
  painter.resetTransform();
  painter.drawImage(area.topLeft(), shadow);
  painter.restore();
}

void drawEmblem(IconCanvas& canvas, const Style& style, PreviewTargets* targets) {
  if (!style.emblem) return;
  const QImage emblem = decodedImage(*style.emblem);
  if (emblem.isNull()) return;
  const EmblemPlacement place = emblemPlacement(style, emblem.deviceIndependentSize());
  const EmblemShadow mode = style.emblemShadow.value_or(EmblemShadow::none);
  if (mode != EmblemShadow::none) {
    drawEmblemShadow(canvas, emblem, place.rect, shadowColour(mode, emblem), place.shadowOpacity, place.shadowBlur,
                     place.shadowOffset);
  }
  if (targets) targets->add("Emblem", place.rect);
  drawUpright(canvas.painter(), emblem, place.rect);
}

// The badge mask at the frame's size.
QImage badgeMaskFor(const QImage& base, const QImage& given, int side) {
  if (given.isNull()) return rememberedTileMask(base, side);
  // A mask that already fits is used as it is; other sizes and formats are converted and stretched
  // to the frame.
  if (given.size() == QSize(side, side) && given.format() == QImage::Format_Grayscale8) return given;
  return given.convertToFormat(QImage::Format_Grayscale8)
      .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The scaled base with the water renderer's frame over it, only where the base is opaque,
// painted as the canvas paints. The last pair is remembered on each thread: a drag on the
// editor's preview composes the same base under the same frame many times a second.
QImage wateredBase(const QImage& scaledBase, const QImage& frame) {
  struct Last {
    qint64 base = 0;
    qint64 frame = 0;
    QImage image;
  };
  thread_local Last last;
  // The keys identify image data, not equal content, so a separately made copy misses. The null
  // check matters because the initial keys of 0 are also those of null images.
  if (!last.image.isNull() && last.base == scaledBase.cacheKey() && last.frame == frame.cacheKey()) return last.image;
  // A deep copy, so painting the water leaves the caller's scaled base untouched.
  QImage watered = scaledBase.copy();
  watered.setDevicePixelRatio(1);
  {
    const double side = watered.width();
    QPainter painter(&watered);
    painter.setWorldTransform(yUpTransform({IconCanvas::units, IconCanvas::units}, {side, side}));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    drawUpright(painter, frame, QRectF(0, 0, IconCanvas::units, IconCanvas::units));
  }
  last = {scaledBase.cacheKey(), frame.cacheKey(), watered};
  return watered;
}

}  // namespace

EmblemPlacement emblemPlacement(const Style& style, QSizeF image) {
  EmblemPlacement out;
  const double s = style.emblemSize;
  // The match is case-sensitive, and a corner name with neither word ends up at the bottom left.
  const bool right = style.emblemCorner.find("right") != std::string::npos;
  const bool top = style.emblemCorner.find("Top") != std::string::npos;
  // The box keeps 37 units from the canvas edge on either side, as 256 − 37 = 219. With s = 64 a
  // right-hand box spans 155 to 219.
  out.box = QRectF(right ? 219 - s : 37, top ? 219 - s : 37, s, s);
  // The smaller ratio fits the whole image in the box: 200 × 100 into s = 80 gives 0.4, drawn at
  // 80 × 40.
  const double k = std::min(s / image.width(), s / image.height());
  const QSizeF drawn = image * k;
  out.rect =
      QRectF(out.box.center().x() - 0.5 * drawn.width() + style.emblemX.value_or(0),
             out.box.center().y() - 0.5 * drawn.height() + style.emblemY.value_or(0), drawn.width(), drawn.height());
  // The lower limits keep a small emblem's shadow visible: at s = 16 the blur is 1.5 rather than
  // 1.2, and the offset 1 rather than 0.72. The offset is negative because y points up and the
  // shadow falls downwards.
  out.shadowBlur = std::max(0.075 * s, 1.5);
  out.shadowOffset = QPointF(0, -std::max(0.045 * s, 1.0));
  out.shadowOpacity = style.shadowOpacity.value_or(0.55);
  return out;
}

QImage insetTileMask(const QImage& base, int side) {
  if (base.isNull() || side < 1) return {};
  QImage raster(side, side, QImage::Format_ARGB32_Premultiplied);
  raster.fill(Qt::transparent);
  {
    QPainter painter(&raster);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), base);
  }
  const double q = side / IconCanvas::units;
  QImage mask = alphaToGrey(raster);
  threshold(mask, 0.94);
  // Shrinking works on the hard-edged mask, and the blur comes last so that the final edge is
  // soft. At side 512, q is 2: the shrink is 10 pixels and sigma 1.1.
  return gaussianBlur(morphologyMinimum(mask, 5 * q), 0.55 * q);
}

void drawEdgeGlow(IconCanvas& canvas, const QRectF& tile, double y, double phase, QColor tint, double motionLight) {
  const double w = tile.width();
  const double m = motionLight;
  // The glow lands only on drawn pixels: it is clipped to the alpha already on the canvas,
  // in the band it covers.
  const QRectF band = QRectF(tile.left(), y - 0.009 * w, w, 0.018 * w) & tile;
  // One extra pixel on each side takes in edge pixels that the band touches only partly.
  const QRect area =
      canvas.canvasTransform().mapRect(band).toAlignedRect().adjusted(-1, -1, 1, 1) & canvas.image().rect();
  if (area.isEmpty()) return;
  // These pixels must be copied before painting starts, as they serve at the end both as the state
  // to return to and, through their alpha, as the mask.
  const QImage before = canvas.image().copy(area);
  QPainter& painter = canvas.painter();
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Overlay);
  painter.setClipRect(band, Qt::IntersectClip);

  const QColor srgb = tint.toRgb();
  // The share of white mixed into the tint, 0.48 at rest and 0.8 at full motion light. At rest a
  // channel of 0.5 becomes 0.74.
  const double f = 0.48 + 0.32 * m;
  const auto whiten = [f](float c) { return static_cast<float>(std::clamp(c + (1 - c) * f, 0.0, 1.0)); };
  const QColor colour = QColor::fromRgbF(whiten(srgb.redF()), whiten(srgb.greenF()), whiten(srgb.blueF()));
  const auto faded = [](QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
  };

  for (const auto& [halfThickness, alpha] : {std::pair{0.009 * w, 0.25}, std::pair{0.005 * w, 0.9}}) {
    // Each bar is drawn as two halves that fade outwards from y, first a wide faint bar and then a
    // thin bright one.
    for (const double end : {y - halfThickness, y + halfThickness}) {
      QLinearGradient gradient(QPointF(0, y), QPointF(0, end));
      gradient.setColorAt(0, faded(colour, alpha));
      gradient.setColorAt(1, faded(colour, 0));
      painter.fillRect(QRectF(tile.left(), std::min(y, end), w, halfThickness), gradient);
    }
  }

  // The highlight swings by 0.14 of the width: leftmost at phase 0, centred at 0.25, rightmost at
  // 0.5.
  painter.translate(tile.center().x() - 0.14 * w * std::cos(2 * std::numbers::pi * phase), y);
  for (const auto& [rx, ry, alpha] :
       {std::tuple{0.46 * w, 0.009 * w, 0.48 + 0.32 * m}, std::tuple{0.34 * w, 0.004 * w, 0.85 + 0.15 * m}}) {
    painter.save();
    // Scaling a unit circle also stretches its radial gradient, so the light fades out evenly
    // towards the rim of the flat ellipse.
    painter.scale(rx, ry);
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setColorAt(0, faded(Qt::white, alpha));
    gradient.setColorAt(1, faded(Qt::white, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), 1, 1);
    painter.restore();
  }
  painter.restore();
  // Where the canvas was transparent the old pixels return, and where it was half opaque half of
  // the glow remains.
  mixThroughMask(canvas.image(), before, alphaToGrey(before), area.topLeft());
}

QImage artwork(const QImage& base, const Style& style, std::optional<double> used, const ArtworkOptions& options) {
  std::optional<double> percent;
  if (style.showsUsage() && used && std::isfinite(*used)) percent = style.displayedPercent(*used);
  const int side = options.rasterSide && *options.rasterSide >= 1 ? *options.rasterSide : screenSide();
  IconCanvas canvas(side);
  PreviewTargets* targets = options.targets;

  if (options.layer != ArtworkLayer::foreground) {
    if (targets) targets->addArtwork(base);
    // Drawn over a transparent canvas, the base is its scaled copy, with the water over it.
    QImage under = scaledToSquare(base, side);
    // The level spans 205 units starting at 26, so 50 percent reaches 102.5 + 26 = 128.5.
    const double h = percent ? 205 * *percent / 100 : 0;
    const bool water = style.waterEnabled == true && percent;
    if (water && !under.isNull() && options.renderers && options.renderers->waterFrame) {
      const QImage frame = options.renderers->waterFrame({.base = base,
                                                          .level = *percent / 100,
                                                          .slope = options.waterTilt,
                                                          .time = options.waterTime,
                                                          .kick = options.waterKick,
                                                          .color = style.liquidColor(),
                                                          .refraction = style.waterRefraction.value_or(1)});
      if (!frame.isNull()) under = wateredBase(under, frame);
    }
    if (!under.isNull()) {
      QImage& pixels = canvas.image();
      // The canvas is still empty, so copying equals painting. It goes row by row because row
      // strides may differ, and it needs the scaled base to be `side` pixels square at 4 bytes
      // each.
      for (int y = 0; y < side; ++y)
        std::memcpy(pixels.scanLine(y), under.constScanLine(y), static_cast<std::size_t>(side) * 4);
    }
    bool filled = false;
    double fillTop = 0;
    if (water) {
      // At least 2 units high, so the region does not vanish at 0 percent.
      if (targets) targets->add("Usage", QRectF(26, 26, 205, std::max(h, 2.0)));
    } else if (h > 0) {
      // A full level colours the whole canvas, not just up to 231 units.
      fillTop = *percent >= 100 ? 256 : h + 26;
      if (targets) targets->add("Usage", QRectF(0, 0, 256, fillTop));
      // The fill runs from the bottom of the canvas up to fillTop: these pixel rows.
      const double topRow = side - fillTop * side / IconCanvas::units;
      const ArtworkBlend blend = style.usageBlend.value_or(ArtworkBlend::normal);
      // A single colour in normal mode can be laid straight over the rows; a blend mode or a
      // second colour needs a tinted copy of the base, whose rows then replace the canvas's.
      if (blend == ArtworkBlend::normal && !style.usageEnd) {
        QColor colour = style.color();
        colour.setAlphaF(static_cast<float>(std::clamp(style.opacity, 0.0, 1.0)));
        // The row fill expects a premultiplied colour, so the opacity goes into the alpha first.
        fillRowsSourceAtop(canvas.image(), topRow, side, colour.rgba64().premultiplied().toArgb32());
      } else {
        const QImage tinted = options.blendedFill.isNull() ? applying(blend, base, style.usagePaint(), style.opacity)
                                                           : options.blendedFill;
        const QImage sized = scaledToSquare(tinted, side);
        if (!sized.isNull()) copyRows(canvas.image(), sized, topRow, side);
      }
      filled = true;
    }
    // The foreground skips this block as well, so the edge glow appears only in a complete frame.
    if (options.layer == ArtworkLayer::background) return canvas.finish();
    // A full fill has no edge to light. `filled` implies a percentage, which makes the dereference
    // valid.
    if (filled && style.fillEdge == true && *percent < 100) {
      drawEdgeGlow(canvas, QRectF(0, 0, 256, 256), fillTop, options.glowPhase, style.color(), options.motionLight);
    }
  }

  drawEmblem(canvas, style, targets);

  if (percent || options.countdown) {
    const QImage mask = badgeMaskFor(base, options.badgeMask, side);
    drawBadges(canvas, style, percent, options.countdown ? &*options.countdown : nullptr,
               mask.isNull() ? nullptr : &mask, targets);
  }
  return canvas.finish();
}

QImage thumbnailImage(const QImage& icon, double side, double scale) {
  const double rounded = std::round(side * scale);
  // The cap applies before the conversion to int, which would be undefined for huge values. NaN
  // fails the comparison and gives 1.
  const int n = rounded >= 1 ? static_cast<int>(std::min(rounded, 65536.0)) : 1;
  if (icon.isNull() || n >= icon.width()) return icon;
  QImage scaled = lanczosScale(premultiplied(icon), n, n);
  // Uses the rounded pixel count so that the image still measures `side` units: 15 points at scale
  // 1.5 give 23 pixels and a ratio of 23 / 15.
  scaled.setDevicePixelRatio(n / std::max(side, 1e-9));
  return scaled;
}

}  // namespace kd
