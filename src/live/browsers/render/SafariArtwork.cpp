/*
 * Paints the Safari compass in separate layers, a plate and a pointer, so that the pointer can be
 * turned without redrawing the plate. plate and pointer return functions that render at a
 * requested side, and each chooses between the installed system icon, an artwork set from the
 * resources and a procedural drawing. still stacks the two through drawPointer, and appearanceData
 * keeps the resulting PNGs in a cache behind a mutex. Source images are loaded on first use and
 * then shared for the rest of the run. Shapes are given in canvas units with y pointing up,
 * whatever the pixel size.
 */
#include "live/browsers/render/SafariArtwork.h"

#include "artwork/compositor/BlendModes.h"
#include "artwork/compositor/MaskKernels.h"
#include "artwork/compositor/PngData.h"
#include "json/JsonFile.h"
#include "live/browsers/render/SafariOptics.h"

#include <QCache>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace kd::safari {
namespace {

// A circle of radius 178 about kCentre. The radii in the procedural drawing are chosen against it,
// so they have to move together.
const QRectF kDial(78, 78, 356, 356);
const QPointF kCentre(256, 256);
// The dial width, in canvas units, at which the cork picture is used unscaled; cork divides the
// target dial's width by it.
constexpr double kWaterDial = 347.62;

QColor colorOf(const GradientStop& stop, double alpha = 1) {
  return QColor::fromRgbF(static_cast<float>(stop.red), static_cast<float>(stop.green), static_cast<float>(stop.blue),
                          static_cast<float>(alpha));
}

QImage loadResource(const QString& path) {
  QImage image(path);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPolygonF polygon(std::initializer_list<QPointF> points) { return QPolygonF(points); }

// A canvas raster drawn by `draw`, at `side` pixels.
QImage raster(int side, const std::function<void(QPainter&)>& draw) {
  // The callback draws in canvas units, so the same coordinates serve any `side`.
  QImage image = blankRaster(side);
  QPainter painter(&image);
  toCanvas(painter, side);
  draw(painter);
  return image;
}

// --- procedural plate ---

void drawCase(QPainter& p, const SafariCompass& compass) {
  // Untinted porcelain keeps the case already in the source artwork, so nothing is painted over
  // it.
  if (compass.frame == SafariCompass::Frame::porcelain && !compass.frameTint) return;
  const QColor c = compass.casingColor();
  const QRectF canvas(0, 0, kCanvas, kCanvas);
  QLinearGradient gradient;
  switch (compass.frame) {
    case SafariCompass::Frame::porcelain:
      gradient = gradientAt(canvas, 63, {towardBlack(c, 0.2), c, towardWhite(c, 0.3)});
      break;
    case SafariCompass::Frame::brass:
      gradient = gradientAt(canvas, 63, {towardBlack(c, 0.45), c, towardWhite(c, 0.7), c});
      break;
    case SafariCompass::Frame::graphite:
      gradient = gradientAt(canvas, 63, {towardBlack(c, 0.42), c, towardWhite(c, 0.14)});
      break;
    case SafariCompass::Frame::steel:
      gradient = gradientAt(canvas, 63, {c, Qt::white, c, towardBlack(c, 0.45), c, Qt::white});
      break;
  }
  p.save();
  // SourceAtop keeps the alpha already on the raster: the gradient recolours the icon's shape and
  // leaves its transparent surroundings empty. The artwork must therefore be drawn before this
  // call.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  p.fillRect(canvas, gradient);
  p.restore();
}

void drawFinish(QPainter& p, SafariCompass::Finish finish) {
  switch (finish) {
    case SafariCompass::Finish::enamel:
      return;
    case SafariCompass::Finish::grain:
      p.save();
      p.setCompositionMode(QPainter::CompositionMode_SoftLight);
      p.setOpacity(0.15);
      drawUpright(p, kDial, grain());
      p.restore();
      return;
    case SafariCompass::Finish::engraved: {
      QPainterPath rings;
      // Diameters run 4, 13, … 355, which makes 40 rings, the last just inside the 356 wide dial.
      for (double d = 4; d <= 355; d += 9) rings.addEllipse(kCentre, d / 2, d / 2);
      p.strokePath(rings, QPen(white(1, 0.17), 1.3));
      return;
    }
    case SafariCompass::Finish::brushed: {
      QPainterPath lines;
      // The strokes run from x = 56 to 456, past both sides of the dial, and climb 70 units on the
      // way. The caller's clip to the dial trims them.
      for (double t = 4; t <= 355; t += 3) {
        lines.moveTo(56, t + 56);
        lines.lineTo(456, t + 126);
      }
      p.strokePath(lines, QPen(white(1, 0.1), 1.3));
      return;
    }
  }
}

void drawPips(QPainter& p, const SafariCompass& compass) {
  QPainterPath path;
  for (const Pip& pip : pipsFor(compass.pips)) {
    const QTransform turn = QTransform().translate(kCentre.x(), kCentre.y()).rotate(pip.degrees);
    // The base lies 141 from the centre and the tip at 98 or 122, so a pip points inward. The
    // transform turns the triangle about the origin first and then moves it to the centre.
    path.addPolygon(turn.map(polygon({{-pip.halfWidth, 141}, {0, pip.tip}, {pip.halfWidth, 141}})));
    path.closeSubpath();
  }
  const QColor marks = compass.marksColor();
  // One fill for the whole path lets the gradient run across the ring of pips instead of starting
  // afresh in each.
  p.fillPath(path, gradientAt(path.boundingRect(), 90, {towardBlack(marks, 0.25), marks}));
}

void drawProceduralPlate(QPainter& p, const SafariCompass& compass, std::optional<double> progress) {
  // The artwork comes first because drawCase recolours only what is already opaque; the dial then
  // covers its middle, and the marks go on top.
  drawUpright(p, QRectF(0, 0, kCanvas, kCanvas), juiceSource());
  drawCase(p, compass);
  const auto dialColours = compass.dialColors();
  QPainterPath dial;
  dial.addEllipse(kDial);
  p.fillPath(dial, gradientAt(kDial, 80, {dialColours[0], dialColours[1]}));
  p.save();
  p.setClipPath(dial);
  drawFinish(p, compass.finish);
  if (compass.download == SafariCompass::Download::fill && progress) {
    QColor fill = compass.progressColor();
    fill.setAlphaF(0.49F);
    // With y up the level rises from the bottom of the dial. At 0.5 it is 178 high and ends at y =
    // 256, and the light line covers 254 to 257 across that edge.
    p.fillRect(QRectF(78, 78, 356, 356 * *progress), fill);
    p.fillRect(QRectF(78, 78 + 356 * *progress - 2, 356, 3), white(1, 0.85));
  }
  p.restore();
  p.strokePath(dial, QPen(QColor::fromRgbF(0, 0, 0, 0.19F), 2));
  p.setPen(QPen(compass.marksColor(), 7));
  p.setBrush(Qt::NoBrush);
  // Radius 142 and pen width 7 cover 138.5 to 145.5, so the pips' bases at 141 are joined to the
  // ring.
  p.drawEllipse(QRectF(114, 114, 284, 284));
  drawPips(p, compass);
  if (compass.download == SafariCompass::Download::rim && progress && *progress > 0) {
    // The dark underlay is 28.4 wide, so the gauge spans about 147 to 175: between the ring's
    // outer edge at 145.5 and the dial's edge at 178.
    strokeProgress(p, compass, gaugeArc(kCentre, 161, *progress), 20);
  }
}

// --- artwork-set plate and pointer ---

QPointF dialCentre(SafariArchive archive) { return dial(archive).center(); }

// The case rectangle scaled by `k` and moved so that `from` lands on `onto`.
QRectF caseMoved(QPointF from, QPointF onto, double k) {
  // A point q of the case goes to onto + (q - from) * k. With k = 2, a corner 10 units left of
  // `from` ends up 20 units left of `onto`.
  return {onto + (kCaseRect.topLeft() - from) * k, kCaseRect.size() * k};
}

void drawSetPlate(QPainter& p, const SafariCompass& compass, SafariArchive set, std::optional<double> progress,
                  bool separateCork) {
  // The water set has its picture in two pieces for a cork that is drawn as its own layer. Other
  // sets ignore `separateCork` and use their case.
  const bool bowl = set == SafariArchive::water && separateCork;
  drawUpright(p, kCaseRect, archiveImage(bowl ? SafariArchive::water : set, bowl ? "bowl" : "case"));
  const QRectF dialRect = dial(set);
  QPainterPath dialCircle;
  dialCircle.addEllipse(dialRect);
  const QRectF canvas(0, 0, kCanvas, kCanvas);
  if (compass.frameTint) {
    QPainterPath outside;
    // With the odd-even rule the ellipse inside the rectangle becomes a hole, so the frame's tint
    // stops at the dial.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(canvas);
    outside.addEllipse(dialRect);
    p.save();
    p.setClipPath(outside);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(canvas, colorOf(*compass.frameTint, 0.42));
    p.restore();
  }
  p.save();
  p.setClipPath(dialCircle);
  // The donor's whole case is drawn, scaled so that its dial is as wide as this one and centred on
  // it; the clip leaves just the dial visible.
  if (const auto donor = compass.dialDonor(); donor && *donor != set) {
    const double k = dialRect.width() / dial(*donor).width();
    drawUpright(p, caseMoved(dialCentre(*donor), dialCentre(set), k), archiveImage(*donor, "case"));
  }
  if (compass.dialTint) {
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(dialRect, colorOf(*compass.dialTint, 0.38));
    // Back to normal painting, since the progress below shares this painter state.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (progress && *progress > 0) {
    const double width = dialRect.width();
    if (compass.download == SafariCompass::Download::rim) {
      // The coloured stroke reaches 0.498 of the dial's width from the centre. Its dark underlay
      // would reach about 0.512, so the clip at 0.5 trims it.
      strokeProgress(p, compass, gaugeArc(dialRect.center(), 0.465 * width, *progress), 0.066 * width);
    } else if (compass.download == SafariCompass::Download::fill) {
      QColor fill = compass.progressColor();
      fill.setAlphaF(0.48F);
      const QRectF level(dialRect.left(), dialRect.top(), width, dialRect.height() * *progress);
      p.fillRect(level, fill);
      p.fillRect(QRectF(level.left(), level.bottom() - 1, width, 2), white(1, 0.8));
    }
  }
  p.restore();
}

void drawSetPointer(QPainter& p, const SafariCompass& compass, SafariArchive set) {
  const SafariArchive lender = compass.needleDonor().value_or(set);
  const double k = needleScale(set, lender);
  // Needles are aligned by their spindles, not by their dials, so a borrowed needle turns about
  // this set's own pivot.
  drawUpright(p, caseMoved(spindle(lender), spindle(set), k), archiveImage(lender, "needle"));
  if (compass.needleTint) {
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // Filling the whole canvas is enough: the pointer layer holds nothing but the needle, and
    // SourceAtop confines the tint to it.
    p.fillRect(QRectF(0, 0, kCanvas, kCanvas), colorOf(*compass.needleTint, 0.52));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

// --- procedural pointer ---

// The picture's hue and saturation replaced by `tint` where `coverage` (a canvas raster)
// is opaque; alpha and luminosity stay the picture's.
void colorWhere(QImage& picture, const QImage& coverage, const QColor& tint) {
  // Both images must have the same size, as the rows and columns are read in step.
  const std::array<double, 3> source{tint.redF(), tint.greenF(), tint.blueF()};
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const auto* cover = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const int a = qAlpha(row[x]);
      const double f = qAlpha(cover[x]) / 255.0;
      // A fully transparent pixel has no colour to recover, and the division by alpha below would
      // fail on it.
      if (a == 0 || f == 0) continue;
      const double alpha = a / 255.0;
      // Stored channels are premultiplied, but the blend needs plain colour. A red of 64 at alpha
      // 128 becomes 0.5; if the blend turns that into 0.25 at full coverage, 32 is stored.
      const std::array<double, 3> backdrop{qRed(row[x]) / 255.0 / alpha, qGreen(row[x]) / 255.0 / alpha,
                                           qBlue(row[x]) / 255.0 / alpha};
      const auto mixed = blendColor(backdrop, source);
      const auto channel = [&](int i) {
        // Clamping before multiplying by `a` keeps each channel at or below alpha, as the
        // premultiplied format demands.
        return static_cast<int>(std::lround(std::clamp(backdrop[i] + (mixed[i] - backdrop[i]) * f, 0.0, 1.0) * a));
      };
      row[x] = qRgba(channel(0), channel(1), channel(2), a);
    }
  }
}

QImage juicePointer(const SafariCompass& compass, int side) {
  QImage image = raster(side, [](QPainter& p) {
    const QRectF canvas(0, 0, kCanvas, kCanvas);
    QPainterPath needle;
    needle.addPolygon(polygon({{132, 132}, {211, 255}, {258, 300}, {382, 382}, {300, 255}, {255, 211}}));
    needle.closeSubpath();
    p.save();
    p.setClipPath(needle);
    drawUpright(p, canvas, juiceSource());
    // Lifts the needle's clip, so the centre disc is cut from the artwork whole and not just where
    // it overlaps the needle.
    p.restore();
    QPainterPath centre;
    centre.addEllipse(QRectF(212, 212, 88, 88));
    p.setClipPath(centre);
    drawUpright(p, canvas, juiceSource());
  });
  // The polygon below is the half that ends at (382, 382). The tint affects that half alone; the
  // other keeps the artwork's colours.
  if (compass.needleTint) {
    const QImage half = raster(side, [](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawPolygon(polygon({{257, 300}, {382, 382}, {300, 255}}));
    });
    colorWhere(image, half, compass.pointColor());
  }
  return image;
}

// One half of a machined needle part, then the other, each with its own light.
void drawMachined(QPainter& p, const QPolygonF& half, const QColor& colour) {
  // `half` is given with x at or above 0. The first pass mirrors it to negative x with a lighter
  // face, the second draws it as given with a darker one, which makes the ridge along the middle.
  for (const int s : {-1, 1}) {
    const QColor face = s < 0 ? towardWhite(colour, 0.32) : towardBlack(colour, 0.23);
    QPolygonF shape;
    for (const QPointF& point : half) shape << QPointF(s * point.x(), point.y());
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    const QColor light = towardWhite(face, s < 0 ? 0.53 : 0.21);
    const QColor dark = towardBlack(face, 0.33);
    p.fillPath(path, gradientAt(path.boundingRect(), s < 0 ? 32 : 58, {dark, face, light, face, dark}));
    p.save();
    p.setClipPath(path);
    QPainterPath marks;
    for (double y = -172; y <= 170; y += 3) {
      marks.moveTo(-60, y);
      marks.lineTo(60, y + 12);
    }
    p.strokePath(marks, QPen(white(1, 0.045), 0.7));
    // The clip ends before the edge is stroked, or the outer half of that line would be cut off.
    p.restore();
    QColor edge = light;
    edge.setAlphaF(0.72F);
    p.strokePath(path, QPen(edge, 2));
  }
}

void drawMachinedNeedle(QPainter& p, const SafariCompass& compass) {
  using Needle = SafariCompass::Needle;
  const QColor point = compass.pointColor();
  const QColor accent = white(0.83);
  p.save();
  p.translate(kCentre);
  // Turns the upright needle onto the artwork's diagonal: a tip at (0, 168) lands near (375, 375),
  // close to the juice needle's tip at (382, 382).
  p.rotate(-45);
  switch (compass.needle) {
    // proceduralPointer sends this needle to juicePointer, so the case has nothing to draw.
    case Needle::juice:
      break;
    case Needle::lancet:
      drawMachined(p, polygon({{0, 168}, {27, 0}, {0, 0}}), point);
      drawMachined(p, polygon({{0, -164}, {27, 0}, {0, 0}}), accent);
      break;
    case Needle::field:
      drawMachined(p, polygon({{0, 170}, {53, 72}, {20, 82}, {14, -90}, {0, -112}}), point);
      drawMachined(p, polygon({{0, -154}, {32, -109}, {17, -70}, {0, -89}}), accent);
      break;
    case Needle::pennant:
      drawMachined(p, polygon({{0, 172}, {42, 76}, {18, 34}, {16, -80}, {0, -92}}), point);
      drawMachined(p, polygon({{0, 9}, {20, 18}, {46, -130}, {0, -90}}), accent);
      break;
    case Needle::rose:
      // Blades 0 and 2 are long, 1 and 3 short, and blade 0 alone has the point's colour. The four
      // quarter turns add up to a full one, so the cap's light keeps its direction.
      for (int blade = 0; blade < 4; ++blade) {
        drawMachined(p, polygon({{0, blade % 2 == 0 ? 165.0 : 104.0}, {32, 32}, {0, 0}}), blade == 0 ? point : accent);
        p.rotate(90);
      }
      break;
  }
  const QRectF cap(-18, -18, 36, 36);
  QPainterPath capPath;
  capPath.addEllipse(cap);
  p.fillPath(capPath, gradientAt(cap, 56, {white(1.0 / 3), Qt::white, white(0.5)}));
  p.restore();
}

void drawHub(QPainter& p, const SafariCompass& compass) {
  if (!compass.hub || *compass.hub == SafariCompass::Hub::original) return;
  const QColor h = *compass.hub == SafariCompass::Hub::gold ? QColor::fromRgbF(0.79F, 0.57F, 0.22F) : white(0.15);
  // With the 2 unit rim the hub has a radius of 27 or 19. The latter just covers the machined
  // needle's own cap of radius 18.
  const double r = compass.needle == SafariCompass::Needle::juice ? 25 : 17;
  const QRectF outer(kCentre.x() - r - 2, kCentre.y() - r - 2, 2 * r + 4, 2 * r + 4);
  const QRectF inner(kCentre.x() - r, kCentre.y() - r, 2 * r, 2 * r);
  QPainterPath outerPath;
  outerPath.addEllipse(outer);
  QPainterPath innerPath;
  innerPath.addEllipse(inner);
  p.fillPath(outerPath, gradientAt(outer, 66, {Qt::black, h, Qt::white, h}));
  p.fillPath(innerPath, gradientAt(inner, 72, {towardBlack(h, 0.45), h, towardWhite(h, 0.45)}));
}

QImage proceduralPointer(const SafariCompass& compass, int side) {
  if (compass.needle == SafariCompass::Needle::juice) {
    QImage image = juicePointer(compass, side);
    QPainter p(&image);
    toCanvas(p, side);
    drawHub(p, compass);
    return image;
  }
  return raster(side, [&compass](QPainter& p) {
    drawMachinedNeedle(p, compass);
    drawHub(p, compass);
  });
}

}  // namespace

std::vector<Pip> pipsFor(std::int64_t count) {
  // Clamping before the cast keeps huge counts from being cut down to arbitrary ints. The lower
  // bound of 4 keeps `every` at 1 or more, so the remainder below never divides by zero.
  const int n = static_cast<int>(std::clamp<std::int64_t>(count, 4, 64));
  // Widths shrink as pips get denser. For 12 pips the half widths are 8 and 13.6 with large ones
  // at 0, 3, 6 and 9; for 4 both formulas exceed the cap of 22.
  const double small = std::min(96.0 / n, 22.0);
  const double large = std::min(1.7 * 96 / n, 22.0);
  const int every = n / 4;
  std::vector<Pip> pips;
  pips.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const bool big = i % every == 0;
    pips.push_back(
        {.degrees = i * 360.0 / n, .halfWidth = big ? large : small, .tip = big ? 98.0 : 122.0, .large = big});
  }
  return pips;
}

const QImage& grain() {
  static const QImage image = [] {
    QImage noise(128, 128, QImage::Format_RGBA8888);
    // A fixed seed gives the same noise in each run.
    std::uint32_t state = 1701;
    for (int y = 0; y < 128; ++y) {
      uchar* row = noise.scanLine(y);
      for (int x = 0; x < 128; ++x) {
        state = state * 1664525U + 1013904223U;
        // The arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such
        // a generator repeat quickly. The first pixel is 229.
        const auto grey = static_cast<uchar>(state >> 24);
        uchar* pixel = row + static_cast<std::ptrdiff_t>(4) * x;
        pixel[0] = pixel[1] = pixel[2] = grey;
        pixel[3] = 255;
      }
    }
    return noise;
  }();
  return image;
}

const QImage& archiveImage(SafariArchive archive, std::string_view part) {
  // Loaded once, by the first caller on any thread (a function-local static).
  static const std::map<std::string, QImage> images = [] {
    std::map<std::string, QImage> loaded;
    for (const auto& entry : kSafariArchiveCases) {
      std::vector<std::string> parts{"case", "needle"};
      if (entry.value == SafariArchive::water) parts.insert(parts.end(), {"bowl", "cork"});
      for (const std::string& name : parts) {
        const std::string key = std::string(entry.raw) + "-" + name;
        QImage image = loadResource(QString(":/SafariArtwork/%1.png").arg(QString::fromStdString(key)));
        // A picture that did not load gets no entry, so a later lookup returns the shared null
        // image. The map is not changed after this, which keeps the returned references valid.
        if (!image.isNull()) loaded.emplace(key, std::move(image));
      }
    }
    return loaded;
  }();
  static const QImage none;
  const std::string raw(rawValue(archive));
  const auto found = images.find(raw + "-" + std::string(part));
  return found == images.end() ? none : found->second;
}

const QImage& juiceSource() {
  static const QImage image = loadResource(":/IconLibrary/juice-safari.png");
  return image;
}

namespace {
std::mutex sourceMutex;
std::function<QImage()>& iconSource() {
  static std::function<QImage()> source;
  return source;
}
struct Installed {
  QImage icon;
  std::optional<SafariSystemLayers> layers;
};
const Installed& installed() {
  // Made by the first caller on any thread (a function-local static).
  static const Installed value = [] {
    std::function<QImage()> source;
    {
      const std::lock_guard lock(sourceMutex);
      // Copied under the lock but called after it is released, so a slow source does not block
      // setInstalledIconSource, nor deadlock if it calls it.
      source = iconSource();
    }
    Installed made;
    if (source) made.icon = source();
    if (!made.icon.isNull()) {
      made.icon = made.icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      made.layers = SafariSystemLayers::split(made.icon);
    }
    return made;
  }();
  return value;
}
}  // namespace

// Has an effect only before the first use of installedIcon or systemLayers; their result is then
// fixed for the rest of the run.
void setInstalledIconSource(std::function<QImage()> source) {
  const std::lock_guard lock(sourceMutex);
  iconSource() = std::move(source);
}
const QImage& installedIcon() { return installed().icon; }
const std::optional<SafariSystemLayers>& systemLayers() { return installed().layers; }

Layer plate(const SafariCompass& compass, std::optional<double> progress, bool separateCork) {
  // A progress that is not a number counts as none.
  if (progress && !std::isfinite(*progress)) progress.reset();
  if (progress) progress = std::clamp(*progress, 0.0, 1.0);
  // Captures copies, so the layer can be rendered after the caller's compass is gone.
  return [compass, progress, separateCork](int side) -> QImage {
    if (compass.systemArtwork == true) {
      // An icon that could not be split serves as the plate in one piece, and pointer then returns
      // a blank raster to go with it.
      const QImage& dialLayer = systemLayers() ? systemLayers()->dial : installedIcon();
      if (dialLayer.isNull()) return {};
      return raster(side, [&dialLayer](QPainter& p) { drawUpright(p, QRectF(0, 0, kCanvas, kCanvas), dialLayer); });
    }
    return raster(side, [&](QPainter& p) {
      if (compass.archive) {
        drawSetPlate(p, compass, *compass.archive, progress, separateCork);
      } else {
        drawProceduralPlate(p, compass, progress);
      }
    });
  };
}

Layer pointer(const SafariCompass& compass) {
  return [compass](int side) -> QImage {
    if (compass.systemArtwork == true) {
      if (!systemLayers()) return blankRaster(side);
      return raster(side, [](QPainter& p) { drawUpright(p, QRectF(0, 0, kCanvas, kCanvas), systemLayers()->needle); });
    }
    if (compass.archive) {
      return raster(side, [&](QPainter& p) { drawSetPointer(p, compass, *compass.archive); });
    }
    return proceduralPointer(compass, side);
  };
}

std::optional<Layer> cork(SafariArchive archive) {
  const QImage& image = archiveImage(SafariArchive::water, "cork");
  if (image.isNull()) return std::nullopt;
  return [archive](int side) {
    return raster(side, [archive](QPainter& p) {
      // Fits the water set's cork to another set's dial: a dial half as wide as kWaterDial gives k
      // = 0.5, with the dial centres aligned.
      const double k = dial(archive).width() / kWaterDial;
      drawUpright(p, caseMoved(dialCentre(SafariArchive::water), dialCentre(archive), k),
                  archiveImage(SafariArchive::water, "cork"));
    });
  };
}

bool castsShadow(const SafariCompass& compass) {
  if (compass.systemArtwork == true) return false;
  const std::optional<SafariArchive> set = compass.needleDonor() ? compass.needleDonor() : compass.archive;
  // The lender of the needle decides, before the set itself. With neither, the empty optional
  // differs from gps, so a procedural needle casts a shadow.
  return set != SafariArchive::gps;
}

void drawPointer(QPainter& painter, const SafariCompass& compass, const QImage& needle, const QRectF& rect,
                 double degrees, bool shadowed) {
  if (needle.isNull() || rect.isEmpty()) return;
  const QPointF pivotCanvas = compass.archive ? spindle(*compass.archive) : kCentre;
  // The canvas has y up and the target rectangle y down, hence the flip. A pivot at canvas height
  // 256 stays in the middle.
  const QPointF pivot(rect.width() * pivotCanvas.x() / kCanvas, rect.height() * (kCanvas - pivotCanvas.y()) / kCanvas);
  // The turned needle as its own layer, so its shadow is cast by the needle as a whole.
  QImage layer = blankRaster(static_cast<int>(std::ceil(rect.width())));
  {
    QPainter p(&layer);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The layer is a whole number of pixels wide: a width of 100.4 gives 101, and this scale makes
    // the needle fill it. One factor serves both axes, so `rect` is taken to be square.
    p.scale(layer.width() / rect.width(), layer.width() / rect.width());
    p.translate(pivot);
    // The negative angle makes positive degrees turn counter-clockwise, as the needle's motion
    // counts them.
    p.rotate(-degrees);
    p.translate(-pivot);
    p.drawImage(QRectF(0, 0, rect.width(), rect.height()), needle);
  }
  painter.save();
  // `shadowed` says that the needle picture already carries its shadow; a second one would darken
  // it twice.
  if (!shadowed && castsShadow(compass)) {
    QImage shadow = gaussianBlur(alphaToGrey(layer), 0.012 * rect.width() / 2);
    QImage dark = blankRaster(layer.width());
    for (int y = 0; y < dark.height(); ++y) {
      const uchar* grey = shadow.constScanLine(y);
      auto* row = reinterpret_cast<QRgb*>(dark.scanLine(y));
      // Black is zero in each channel at any alpha, so the pixel is valid premultiplied. Full
      // coverage gives 255 * 0.52, rounded to 133.
      for (int x = 0; x < dark.width(); ++x) row[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(grey[x] * 0.52)));
    }
    // The offset is applied after the turn, so the shadow falls the same way at each heading: 6
    // right and 8 down for a 500 pixel square.
    painter.drawImage(QRectF(rect.topLeft() + QPointF(0.012 * rect.width(), 0.016 * rect.height()), rect.size()), dark);
  }
  painter.drawImage(rect, layer);
  painter.restore();
}

void strokeProgress(QPainter& painter, const SafariCompass& compass, const QPainterPath& path, double width) {
  painter.save();
  // The wider dark stroke must come first. It shows as a border of 0.21 * width on each side, 4.2
  // for a width of 20.
  painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.57F), 1.42 * width, Qt::SolidLine, Qt::RoundCap));
  painter.strokePath(path, QPen(compass.progressColor(), width, Qt::SolidLine, Qt::RoundCap));
  painter.restore();
}

QPainterPath gaugeArc(QPointF centre, double radius, double progress) {
  QPainterPath path;
  // One segment per 2° of arc, and at least two. A quarter gives 45 segments, running clockwise
  // from the top at 90° to 0°. The clamp limits the count alone; the angles use `progress` as
  // given.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::clamp(progress, 0.0, 1.0) * 180)));
  for (int k = 0; k <= steps; ++k) {
    const double degrees = 90 - 360 * progress * k / steps;
    const double radians = degrees * std::numbers::pi / 180;
    const QPointF point = centre + QPointF(std::cos(radians), std::sin(radians)) * radius;
    if (k == 0) {
      path.moveTo(point);
    } else {
      path.lineTo(point);
    }
  }
  return path;
}

QImage still(const SafariCompass& compass, int side) {
  if (side <= 0) return {};
  if (compass.systemArtwork == true) {
    if (installedIcon().isNull()) return {};
    return installedIcon().scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // The system artwork has been dealt with above, so this plate is drawn and not null.
  QImage image = plate(compass, std::nullopt, false)(side);
  const QImage needle = pointer(compass)(side);
  // The needle lit as it rests, carrying its own shadow; the plain needle when it cannot be.
  std::optional<QImage> lit;
  if (const auto optics = SafariOptics::make(needle)) lit = optics->blade(compass, 0);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  drawPointer(painter, compass, lit ? *lit : needle, QRectF(0, 0, side, side), 0, lit.has_value());
  return image;
}

namespace {
std::mutex appearanceMutex;
std::uint64_t renders = 0;
QCache<QString, QByteArray>& appearanceCache() {
  // The limit is in bytes, because each entry is inserted with its PNG's size as its cost.
  static QCache<QString, QByteArray> cache(qsizetype{12} * 1024 * 1024);
  return cache;
}
}  // namespace

QByteArray appearanceData(const SafariCompass& compass) {
  // The compass's JSON text is the key, so a setting that affects the picture but is absent from
  // that text would return a stale image.
  const QString key = QString::fromStdString(encodeSortedJsonText(compass));
  {
    const std::lock_guard lock(appearanceMutex);
    // Returned as a copy made under the lock, since the cache may delete its own object on a later
    // insert.
    if (const QByteArray* cached = appearanceCache().object(key)) return *cached;
  }
  // Rendered without the lock, so other callers are not held up. Two threads that miss on the same
  // key both render, both are counted, and the later insert replaces the earlier.
  QByteArray png = pngData(still(compass));
  // A failure is not cached, so the next call tries again.
  if (png.isEmpty()) return png;
  const std::lock_guard lock(appearanceMutex);
  ++renders;
  // The cache takes ownership of the new array; `png` remains valid even if the entry is evicted
  // at once.
  appearanceCache().insert(key, new QByteArray(png), std::max<qsizetype>(1, png.size()));
  return png;
}

std::uint64_t appearanceRenders() {
  const std::lock_guard lock(appearanceMutex);
  return renders;
}

}  // namespace kd::safari
