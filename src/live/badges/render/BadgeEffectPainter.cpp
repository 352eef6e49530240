/*
 * Paints one animation frame of a badge effect as a function of plate, heat, time and push,
 * keeping no animation state between calls. drawBadgeEffect rejects empty input, hands fire to its
 * own painter, and otherwise enters the unit space and dispatches to one helper per kind of
 * drawing. The helpers change clip, opacity and hints freely, because leaving the unit space
 * restores the painter. Timing and outline arithmetic sits in badge_geometry, apart from the
 * drawing, and smoke and wax are rasterised into a bitmap that is then scaled into place.
 */
#include "live/badges/render/BadgeEffectPainter.h"

#include "live/badges/raster/BadgeRaster.h"
#include "live/badges/render/BadgeBitmap.h"
#include "live/badges/render/BadgeFire.h"

#include <QFont>
#include <QFontDatabase>
#include <QGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {

namespace {

using std::numbers::pi;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Eases between 0 and 1 with zero slope at both ends: 0.25 gives about 0.16, 0.5 gives 0.5. Input
// outside the range is clamped first.
double smooth(double v) {
  const double c = clamp01(v);
  return c * c * (3 - 2 * c);
}

QColor srgb(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

struct Stop {
  double at, r, g, b, a;
};

// Callers name N themselves, so a table with too many stops does not compile; one with too few
// would be filled up with all-zero stops.
template <std::size_t N>
QGradientStops stopsOf(const Stop (&stops)[N]) {
  QGradientStops out;
  for (const Stop& s : stops) out.append({s.at, srgb(s.r, s.g, s.b, s.a)});
  return out;
}

// The four gradients' stops, made once.
const QGradientStops& sunHalo() {
  static const QGradientStops stops = stopsOf<5>({{0, 1, 0.48, 0.05, 0.82},
                                                  {0.49, 1, 0.66, 0.05, 0.78},
                                                  {0.64, 1, 0.78, 0.18, 0.55},
                                                  {0.83, 1, 0.68, 0.12, 0.16},
                                                  {1, 1, 0.72, 0.16, 0}});
  return stops;
}
const QGradientStops& sunShine() {
  static const QGradientStops stops =
      stopsOf<3>({{0, 1, 0.62, 0.08, 1}, {0.52, 1, 0.81, 0.22, 1}, {1, 1, 0.98, 0.72, 1}});
  return stops;
}
const QGradientStops& redHalo() {
  static const QGradientStops stops = stopsOf<5>({{0, 1, 0.1, 0.1, 0.72},
                                                  {0.48, 1, 0.09, 0.1, 0.72},
                                                  {0.72, 1, 0.04, 0.08, 0.32},
                                                  {0.95, 1, 0.02, 0.05, 0},
                                                  {1, 1, 0.02, 0.05, 0}});
  return stops;
}
const QGradientStops& blood() {
  // The first stop is transparent, so a hanging drip fades in at its root instead of starting with
  // a hard edge on the plate.
  static const QGradientStops stops = stopsOf<4>({{0, 0.93, 0.24, 0.2, 0},
                                                  {0.13, 0.91, 0.22, 0.18, 0.96},
                                                  {0.48, 0.77, 0.095, 0.11, 1},
                                                  {1, 0.52, 0.035, 0.075, 1}});
  return stops;
}

// The corner radius equals half the height, which makes both ends semicircles. Radius 1 is the
// plate's own outline, and s = 0 gives a circle.
QPainterPath stadium(double s, double radius) {
  QPainterPath path;
  path.addRoundedRect(QRectF(-s - radius, -radius, 2 * (s + radius), 2 * radius), radius, radius);
  return path;
}

// A radial halo of radius rho around the origin, stretched sideways by the straight part;
// nothing beyond rho.
void drawHalo(QPainter& painter, const QGradientStops& stops, double s, double rho) {
  painter.save();
  // Widens the disc so that it reaches s + rho sideways and still rho upwards: s = 1 and rho = 1.5
  // give a half-width of 2.5.
  painter.scale((s + rho) / rho, 1);
  QRadialGradient gradient(QPointF(0, 0), rho);
  gradient.setStops(stops);
  QPainterPath disc;
  disc.addEllipse(QPointF(0, 0), rho, rho);
  painter.fillPath(disc, gradient);
  painter.restore();
}

void drawGlow(QPainter& painter, double s, double heat, double intensity) {
  // At heat 1 the radius runs from 1.18 at intensity 0 to 1.91 at intensity 1. The opacity factor
  // goes from 0.28 to 1 alongside, so a pulse dims but does not go out.
  const double rho = (0.49 * heat + 0.24) * intensity + 1.18;
  painter.setOpacity(painter.opacity() * (0.72 * intensity + 0.28));
  drawHalo(painter, redHalo(), s, rho);
}

// Distance from the origin to the plate's outline in direction theta.
double outlineDistance(double theta, double s) {
  const double sn = std::sin(theta);
  const double cs = std::cos(theta);
  // The ray leaves through the flat top or bottom when it reaches height 1 within the straight
  // part. The sine test keeps nearly horizontal rays away from the division.
  if (std::abs(sn) > 0.001 && s >= std::abs(cs / sn)) return 1 / std::abs(sn);
  // Otherwise it meets the unit semicircle centred at s on that side: for s = 1, straight sideways
  // gives 1 + 1 = 2.
  return s * std::abs(cs) + std::sqrt(std::max(0.0, 1 - (s * sn) * (s * sn)));
}

void drawSun(QPainter& painter, double s, double heat, double time) {
  QPainterPath outside;
  // Odd-even filling turns the huge rectangle plus the stadium into everything but the plate. The
  // hole is slightly smaller than the plate, so no gap opens along its edge.
  outside.setFillRule(Qt::OddEvenFill);
  outside.addRect(QRectF(-1e4, -1e4, 2e4, 2e4));
  outside.addPath(stadium(s, 0.955));
  painter.setClipPath(outside, Qt::IntersectClip);

  drawHalo(painter, sunHalo(), s, 1.56 + 0.38 * heat + 0.04 * (0.5 * std::sin(1.4 * time) + 0.5));

  // 14 rays of 32 points each; the divisions by 32 and 14 below depend on this product.
  constexpr int kPoints = 448;
  const double rot = 2.5 * time;
  const double amp = 0.48 * heat + 0.18;
  const double wob = 0.025 * std::sin(0.55 * time);
  QPolygonF rays;
  rays.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double theta = 2 * pi * i / kPoints + wob;
    // Shapes one ray: 1 at its middle point, 0 from eight points away, and 0.25 halfway between
    // because of the square. Half of each ray's share of the circle thus stays at the base
    // distance.
    const double env = std::pow(std::max(0.0, 1 - std::abs((i % 32) - 16) / 8.0), 2);
    // Integer division gives all points of a ray the same phase. The phase passes through two full
    // turns around the plate, so two opposite groups of long rays travel round together.
    const double phi = (i / 32) * 4 * pi / 14 - rot;
    const double reach = (std::cos(phi) + 1) / 2;
    // At heat 1 and time 0 the tip of ray 0 stands 0.085 + 0.08 + 0.66 = 0.825 units beyond the
    // outline.
    const double distance = outlineDistance(theta, s) + 0.085 + env * (0.08 + amp * reach * reach);
    rays.append(QPointF(distance * std::cos(theta), distance * std::sin(theta)));
  }
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addPolygon(rays);
  path.closeSubpath();
  // A second subpath under odd-even filling cuts the plate out of the ray polygon.
  path.addPath(stadium(s, 0.96));
  QLinearGradient shine(QPointF(-std::cos(1.25 * time), -std::sin(1.25 * time)),
                        QPointF(std::cos(1.25 * time), std::sin(1.25 * time)));
  shine.setStops(sunShine());
  painter.fillPath(path, shine);
}

void drawDrips(QPainter& painter, double s, double heat, double time, double jiggle) {
  const double w = 0.055 * heat + 0.09;
  // Height of the plate's lower outline at x: -1 under the straight part, then rising along the
  // end cap, so s = 0 and x = 0.6 give -0.8. Beyond the plate's end it stays at 0 instead of
  // taking the root of a negative number.
  const auto lower = [s](double x) {
    const double over = std::max(std::abs(x) - s, 0.0);
    return -std::sqrt(std::max(0.0, 1 - over * over));
  };
  constexpr double kAnchors[] = {-0.58, 0.08, 0.61};
  for (int k = 0; k < 3; ++k) {
    const double x = kAnchors[k] * (1 + s);
    const double base = lower(x);
    const double len = (k == 1 ? 0.86 : 0.68) * heat + 0.15;
    // The same angle as in dripPhase; change both together, or the sway loses step with the
    // growth.
    const double c = 2.27 * k + (0.25 * k + 1.7) * time;
    const badge_geometry::DripPhase phase = badge_geometry::dripPhase(k, time);
    const double grown = phase.grown;
    const double dx = grown * (0.027 * std::sin(1.8 * c) + (0.2 * k + 0.85) * jiggle);
    // A tenth of the length remains even when nothing has grown, so a small nub stays between
    // drops.
    const double dy = len * (0.9 * grown + 0.1);
    const QPointF tip(x + dx, base - dy);
    const double r = (0.6 * grown + 0.4) * w;

    QPainterPath outline;
    outline.moveTo(x - 2.55 * w, lower(x - 2.55 * w));
    outline.cubicTo(QPointF(x - 0.48 * w, lower(x - 0.48 * w) - 0.035), QPointF(tip.x() - 0.44 * w, tip.y() + 0.94 * r),
                    QPointF(tip.x() - r, tip.y()));
    outline.cubicTo(QPointF(tip.x() - 1.35 * r, tip.y() - 1.8 * r), QPointF(tip.x() + 1.35 * r, tip.y() - 1.8 * r),
                    QPointF(tip.x() + r, tip.y()));
    outline.cubicTo(QPointF(tip.x() + 0.44 * w, tip.y() + 0.94 * r), QPointF(x + 0.48 * w, lower(x + 0.48 * w) - 0.035),
                    QPointF(x + 2.55 * w, lower(x + 2.55 * w)));
    // Closes the shape from right to left along the plate's lower edge, lifted by up to 0.15 in
    // the middle so the drip's root overlaps the plate.
    for (int n = 0; n <= 20; ++n) {
      const double px = x + 2.55 * w - 5.1 * w * n / 20;
      outline.lineTo(px, lower(px) + 0.15 * std::sin(pi * n / 20));
    }
    outline.closeSubpath();

    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    // The curve under the tip bottoms out 0.75 × 1.8 r = 1.35 r below it, so the gradient ends
    // just past the lowest point.
    QLinearGradient hanging(QPointF(x, base + 0.12), QPointF(x, tip.y() - 1.36 * r));
    hanging.setStops(blood());
    painter.fillPath(outline, hanging);
    QPainterPath highlight;
    highlight.addEllipse(QRectF(tip.x() - 0.66 * r, tip.y() - 0.55 * r, 0.34 * r, 0.52 * r));
    painter.fillPath(highlight, srgb(1, 0.63, 0.57, 0.7));
    painter.restore();

    if (phase.fall > 0) {
      const double fall = phase.fall;
      // The released drop takes a fixed sway instead of the tip's running one, so apart from the
      // jiggle it falls straight.
      const double xd = x + 0.027 * std::sin(1.8 * 2 * pi * 0.69) + 0.75 * jiggle;
      // Distance grows with the square of the phase, like free fall: 1.35 units at half way, 5.4
      // at the end.
      const double yd = base - len - 0.5 * w - 5.4 * fall * fall;
      // The stretching is finished half way down, where the drop has narrowed to 0.78 w and
      // lengthened from 0.85 w to 1.35 w.
      const double f = std::min(2 * fall, 1.0);
      const double hx = w * (1 - 0.22 * f);
      const double hy = w * (0.85 + 0.5 * f);
      painter.save();
      // Appears within the first 1/27 of the fall and fades over the last 0.14, so the drop
      // neither pops in nor vanishes abruptly.
      painter.setOpacity(painter.opacity() * (1 - std::max(0.0, (fall - 0.86) / 0.14)) * std::min(27 * fall, 1.0));
      QPainterPath drop;
      drop.addEllipse(QRectF(xd - hx, yd - hy, 2 * hx, 2 * hy));
      QLinearGradient falling(QPointF(xd - 2 * hx, yd + hy), QPointF(xd + hx, yd - hy));
      falling.setStops(blood());
      painter.fillPath(drop, falling);
      painter.restore();
    }
  }
}

void strokeRounded(QPainter& painter, const QPainterPath& path, double width, const QColor& colour) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  painter.strokePath(path, pen);
}

void drawRipple(QPainter& painter, double s, double heat, double time, double clearance) {
  const auto ring = badge_geometry::rippleRing(clearance, heat, time);
  if (!ring) return;
  const QPainterPath path = stadium(s, ring->radius);
  // The wide faint stroke goes first so that the narrow bright one lies on top of its glow.
  strokeRounded(painter, path, 0.2, srgb(1, 0.18, 0.14, 0.19 * ring->fade));
  strokeRounded(painter, path, 0.085, srgb(1, 0.44, 0.38, 0.95 * ring->fade));
}

void drawGlint(QPainter& painter, double s, double heat, double time) {
  const double perimeter = 4 * s + 2 * pi;
  // fmod keeps the sign, and the tail can lie behind the outline's start, so a negative remainder
  // is moved up by one lap to meet outlinePoint's range.
  const auto wrap = [perimeter](double d) {
    const double m = std::fmod(d, perimeter);
    return m < 0 ? m + perimeter : m;
  };
  for (int i = 0; i < 24; ++i) {
    const double g = i / 23.0;
    // g runs from 0 at the tail, 0.95 behind the head, to 1 at the head. Starts are about 0.0413
    // apart and each piece is 0.042 long, so neighbours just overlap.
    const double start = (1 - g) * -0.95 + badge_geometry::glintHead(time, s);
    QPainterPath segment;
    segment.moveTo(badge_geometry::outlinePoint(wrap(start), s));
    segment.lineTo(badge_geometry::outlinePoint(wrap(start + 0.042), s));
    const double t = g * g * (0.22 * heat + 0.78);
    strokeRounded(painter, segment, 0.24, srgb(1, 0.27, 0.15, 0.22 * t));
    strokeRounded(painter, segment, 0.095, srgb(1, 0.55 + 0.4 * g, 0.39 + 0.5 * g, 0.98 * t));
  }
}

void drawMaterial(QPainter& painter, BadgeEffect effect, double s, double heat, double time) {
  const bool wax = effect == BadgeEffect::wax;
  // Wax surrounds the plate with 0.6 units to spare on each side; smoke needs only the band from
  // 0.36 above the centre up to 2.48.
  const QRectF rect = wax ? QRectF(-1.6 - s, -1.6, 2 * (1.6 + s), 3.2) : QRectF(-1.65 - s, 0.36, 2 * (1.65 + s), 2.12);
  // The vertical scale is negative when the axis is mirrored, hence the absolute value.
  const double perUnit = badge_geometry::materialPixelsPerUnit(std::abs(painter.deviceTransform().m22()));
  const QSize size = badge_geometry::materialBitmapSize(rect, perUnit);
  if (size.isEmpty()) return;
  QImage bitmap(size, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull()) return;
  if (wax) {
    // Four bytes per pixel leave no padding at the row ends, so width and height are enough to
    // describe the buffer. Wax takes no time because the seal does not move.
    renderWax(bitmap.bits(), size.width(), size.height(), float(s), float(heat));
  } else {
    renderSmoke(bitmap.bits(), size.width(), size.height(), float(s), float(heat), float(time));
  }
  drawUnitBitmap(painter, rect, bitmap);
}

}  // namespace

namespace badge_geometry {

double pulseIntensity(double time) { return std::pow(0.5 * std::sin(2.7 * time) + 0.5, 1.5); }

double rippleClearance(const QRectF& plate, const std::optional<QRectF>& canvas) {
  const double h = plate.height();
  // Without a canvas the margin is one plate height on every side, which comes out as a clearance
  // of 2.
  const QRectF area = canvas.value_or(plate.adjusted(-h, -h, h, h));
  const double margin = std::min({plate.left() - area.left(), area.right() - plate.right(), plate.top() - area.top(),
                                  area.bottom() - plate.bottom()});
  return margin / (h / 2);
}

std::optional<RippleRing> rippleRing(double clearance, double heat, double time) {
  const double cycle = std::fmod(time, 2.8);
  // A ring starts every 2.8 s and lives for 1.35 s, leaving the rest of the cycle empty. A
  // negative time is shifted into the cycle first.
  const double phase = (cycle < 0 ? cycle + 2.8 : cycle) / 1.35;
  if (phase >= 1) return std::nullopt;
  // The 0.22 held back is more than half the widest ripple stroke, so the ring's edge stays inside
  // the canvas.
  const double room = std::min(clearance - 0.22, 0.4 * heat + 1.45);
  if (!(room > 0)) return std::nullopt;
  // Fast at first, then slowing: with heat 1 and clearance 2, half-way through its life the ring
  // has radius about 2.13 and fade 0.25.
  return RippleRing{1 + room * (1 - std::pow(1 - phase, 1.45)), (0.23 * heat + 0.77) * (1 - phase) * (1 - phase)};
}

DripPhase dripPhase(int k, double time) {
  // Each k has its own offset and speed, so the drips do not fall in step; k = 0 repeats about
  // every 3.7 s, k = 2 about every 2.9 s.
  const double c = 2.27 * k + (0.25 * k + 1.7) * time;
  const double turns = c / (2 * pi);
  const double e = turns - std::floor(turns);
  // Grows until 0.69 of the turn, then draws back within 0.09 while the released drop falls for
  // the remaining 0.31. At 0.735 the drip is half withdrawn and the fall is at about 0.15.
  const double grown = smooth(std::min(e / 0.69, 1.0)) * (1 - clamp01((e - 0.69) / 0.09));
  return {grown, std::max(0.0, (e - 0.69) / 0.31)};
}

QPointF outlinePoint(double d, double s) {
  // Takes top edge, right cap, bottom edge and left cap in turn. For s = 1, d = 0 is (-1, 1) and d
  // = 2 + π/2 is the rightmost point (2, 0).
  if (d < 2 * s) return {d - s, 1};
  if (d < 2 * s + pi) {
    const double a = d - 2 * s;
    return {s + std::sin(a), std::cos(a)};
  }
  const double o = d - 2 * s - pi;
  if (o < 2 * s) return {s - o, -1};
  const double a = o - 2 * s;
  return {-s - std::sin(a), -std::cos(a)};
}

// One lap takes 2.8 s whatever the plate's width, so the glint moves faster along a wider badge.
double glintHead(double time, double s) { return time * (4 * s + 2 * pi) / 2.8; }

double materialPixelsPerUnit(double deviceUnit) {
  return std::isfinite(deviceUnit) ? std::clamp(deviceUnit, 24.0, 320.0) : 24.0;
}

QSize materialBitmapSize(const QRectF& unitRect, double pixelsPerUnit) {
  const double width = std::ceil(unitRect.width() * pixelsPerUnit);
  const double height = std::ceil(unitRect.height() * pixelsPerUnit);
  // Checked in doubles: the straight part comes from a badge rectangle of any width.
  if (!(width <= kBadgeRasterMaxSide && height <= kBadgeRasterMaxSide)) return {};
  if (!badgeRasterSizeAccepted(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height))) return {};
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace badge_geometry

void drawBadgeEffect(QPainter& painter, BadgeEffect effect, const QRectF& around, bool flipped, double heat,
                     double time, double gust, const std::optional<QRectF>& canvas) {
  const double h = around.height();
  // The negated comparisons also turn away NaN, and all of this happens before the painter is
  // touched.
  if (effect == BadgeEffect::off || !(heat > 0) || !(h > 0) || !painter.isActive()) return;
  if (effect == BadgeEffect::fire) {
    drawBadgeFire(painter, around, flipped, heat, time, gust);
    return;
  }
  // An 80 by 20 plate gives s = 3; one narrower than it is high is treated as a circle.
  const double s = std::max(0.0, around.width() / h - 1);
  const double clearance = badge_geometry::rippleClearance(around, canvas);
  // Lives until the function returns, and its destructor undoes whatever the helpers below set.
  const BadgeUnitSpace unit(painter, around, flipped);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (effect) {
    case BadgeEffect::glow:
      drawGlow(painter, s, heat, 1);
      break;
    case BadgeEffect::pulse:
      drawGlow(painter, s, heat, badge_geometry::pulseIntensity(time));
      break;
    case BadgeEffect::sun:
      drawSun(painter, s, heat, time);
      break;
    case BadgeEffect::drip:
      drawDrips(painter, s, heat, time, gust);
      break;
    case BadgeEffect::ripple:
      drawRipple(painter, s, heat, time, clearance);
      break;
    case BadgeEffect::glint:
      drawGlint(painter, s, heat, time);
      break;
    case BadgeEffect::smoke:
    case BadgeEffect::wax:
      drawMaterial(painter, effect, s, heat, time);
      break;
    case BadgeEffect::off:
    case BadgeEffect::fire:
      break;
  }
}

void drawSealCount(QPainter& painter, const QString& text, const QRectF& rect, bool flipped) {
  if (text.isEmpty() || !painter.isActive()) return;
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // A pixel size must be positive, so a very flat seal still gets 1.
  font.setPixelSize(std::max(1, int(std::lround(rect.height() / 2))));
  font.setWeight(QFont::Medium);
  QPainterPath glyphs;
  glyphs.addText(0, 0, font, text);
  const QRectF bounds = glyphs.boundingRect();
  // Glyphs 58.4 wide on a seal 40 wide give 29.2 / 58.4 = 0.5. Text under one unit wide, such as
  // blanks, skips the division, and the cap below keeps short counts from being enlarged.
  double k = bounds.width() >= 1 ? 0.73 * rect.width() / bounds.width() : 0.73 * rect.width();
  k = std::min(k, 1.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect.center());
  // Qt draws text upright in a y-down space, so it is the unflipped context that mirrors.
  painter.scale(k, flipped ? k : -k);
  // Moves the middle of the visible glyphs, not the baseline's start, onto the seal's centre.
  painter.fillPath(glyphs.translated(-bounds.center()), Qt::white);
  painter.restore();
}

}  // namespace kd
