/*
 * Draws a music player tile: cover art in one of several templates, with optional progress and
 * time label. playerImage turns the options and the snapshot's position into one Geometry, paints
 * the backdrop, then clips to the cover and paints the art or turning disc, the progress and last
 * the label. Later steps cover earlier ones, so the order is part of the look. playerLabelLayout
 * uses the same geometry and layout code as the drawing, so its plate matches the painted one.
 * Coordinates are canvas units with y pointing up, and `side` goes only to the canvas.
 */
#include "live/music/render/PlayerImage.h"

#include "artwork/compositor/BadgeText.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/PaintDrawing.h"
#include "artwork/records/BadgeFonts.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

namespace kd {

namespace {

constexpr double kPi = std::numbers::pi;

QColor white(double level, double alpha = 1) {
  const auto w = static_cast<float>(level);
  return QColor::fromRgbF(w, w, w, static_cast<float>(alpha));
}

// y-up helpers: a QRectF's y is its bottom edge on the canvas.
double minY(const QRectF& r) { return r.y(); }
double maxY(const QRectF& r) { return r.y() + r.height(); }
// A negative distance grows the rectangle, which drawDisc uses to put a ring just outside the
// hole.
QRectF inset(const QRectF& r, double dx, double dy) { return r.adjusted(dx, dy, -dx, -dy); }
QRectF inset(const QRectF& r, double d) { return inset(r, d, d); }

enum class ClipShape { rounded, continuous, ellipse };

struct TemplateFrame {
  QRectF cover;
  ClipShape shape = ClipShape::rounded;
  // Corner radius in canvas units; the ellipse shape does not use it.
  double radius = 0;
};

TemplateFrame frameOf(CoverTemplate t) {
  switch (t) {
    case CoverTemplate::sleeve:
      return {{24, 24, 208, 208}, ClipShape::rounded, 18};
    case CoverTemplate::squircle:
      return {{24, 24, 208, 208}, ClipShape::continuous, 0.225 * 208};
    case CoverTemplate::vinyl:
      return {{13, 32, 185, 185}, ClipShape::rounded, 3};
    case CoverTemplate::jewel:
      return {{39, 31, 194, 194}, ClipShape::rounded, 3};
    case CoverTemplate::prism:
    case CoverTemplate::turntable:
      return {{24, 24, 208, 208}, ClipShape::ellipse, 0};
  }
  return {};
}

// Outlines start at the top centre and run clockwise on the y-up canvas, so a progress
// ring grows like a clock hand whatever the outline's kind.
constexpr double kKappa = 0.5522847498;

QPainterPath ellipseOutline(const QRectF& r) {
  const QPointF c = r.center();
  const double rx = r.width() / 2, ry = r.height() / 2;
  // Handle length for each quarter: this share of the radius makes one cubic follow a quarter
  // ellipse closely.
  const double kx = rx * kKappa, ky = ry * kKappa;
  QPainterPath path(QPointF(c.x(), c.y() + ry));
  path.cubicTo(c.x() + kx, c.y() + ry, c.x() + rx, c.y() + ky, c.x() + rx, c.y());
  path.cubicTo(c.x() + rx, c.y() - ky, c.x() + kx, c.y() - ry, c.x(), c.y() - ry);
  path.cubicTo(c.x() - kx, c.y() - ry, c.x() - rx, c.y() - ky, c.x() - rx, c.y());
  path.cubicTo(c.x() - rx, c.y() + ky, c.x() - kx, c.y() + ry, c.x(), c.y() + ry);
  path.closeSubpath();
  return path;
}

// A rounded rectangle. Circular corners are quarter circles of `radius`. Continuous
// corners meet the sides with zero curvature: one cubic whose two handles sit on the
// corner, starting far enough along each side that its middle lies where a circular
// corner's would (2.343 × radius), but never past the middle of a side.
QPainterPath roundedOutline(const QRectF& r, double radius, bool continuous) {
  const double half = std::min(r.width(), r.height()) / 2;
  // The cap keeps neighbouring corners from overlapping. For the squircle cover, 2.343 × 46.8 is
  // about 109.7, more than half of 208, so reach becomes 104 and the corners meet at the middle of
  // each side with no straight part left.
  const double reach = std::min(continuous ? 2.343 * radius : radius, half);
  const double handle = continuous ? reach : reach * (1 - kKappa);  // handle's distance back from the start
  const double x0 = r.x(), x1 = r.x() + r.width(), y0 = minY(r), y1 = maxY(r);
  QPainterPath path(QPointF(r.center().x(), y1));
  path.lineTo(x1 - reach, y1);
  path.cubicTo(x1 - reach + handle, y1, x1, y1 - reach + handle, x1, y1 - reach);
  path.lineTo(x1, y0 + reach);
  path.cubicTo(x1, y0 + reach - handle, x1 - reach + handle, y0, x1 - reach, y0);
  path.lineTo(x0 + reach, y0);
  path.cubicTo(x0 + reach - handle, y0, x0, y0 + reach - handle, x0, y0 + reach);
  path.lineTo(x0, y1 - reach);
  path.cubicTo(x0, y1 - reach + handle, x0 + reach - handle, y1, x0 + reach, y1);
  path.closeSubpath();
  return path;
}

QPainterPath clipPath(const TemplateFrame& frame) {
  switch (frame.shape) {
    case ClipShape::ellipse:
      return ellipseOutline(frame.cover);
    case ClipShape::continuous:
      return roundedOutline(frame.cover, frame.radius, true);
    case ClipShape::rounded:
      return roundedOutline(frame.cover, frame.radius, false);
  }
  return {};
}

// The first `fraction` of the outline's length, as an open polyline.
QPainterPath trimmed(const QPainterPath& outline, double fraction) {
  // A full outline is returned as it is, still curved and closed, so a finished ring has no seam
  // at the top.
  if (fraction >= 1) return outline;
  // Flattened at four times the canvas scale, so the steps stay below a pixel on large tiles.
  const QTransform up = QTransform::fromScale(4, 4);
  const QList<QPolygonF> polygons = outline.toSubpathPolygons(up);
  // An outline without even one segment gives an empty path, and the code below can rely on a
  // first point.
  if (polygons.isEmpty() || polygons.front().size() < 2) return {};
  const QPolygonF& points = polygons.front();
  double total = 0;
  for (qsizetype i = 1; i < points.size(); ++i) total += QLineF(points[i - 1], points[i]).length();
  // Length still to be covered, in the enlarged units of the points; coordinates are divided by 4
  // only when they enter the path. With 200 left and steps of 150 and 100, the first step is taken
  // whole and the second stops at 50 / 100 of its length.
  double left = total * fraction;
  QPainterPath path(points.front() / 4);
  for (qsizetype i = 1; i < points.size() && left > 0; ++i) {
    const QLineF step(points[i - 1], points[i]);
    const double length = step.length();
    // `left` is above 0 inside the loop, so a step of zero length never gets here and the division
    // is defined.
    if (length >= left) {
      path.lineTo(step.pointAt(left / length) / 4);
      break;
    }
    path.lineTo(points[i] / 4);
    left -= length;
  }
  return path;
}

using LightStops = std::span<const std::pair<double, double>>;

// Each pair is a position along the gradient from 0 to 1 and the alpha of the white light there.
constexpr std::pair<double, double> kCaseSheen[] = {{0, 0.11},    {0.09, 0.65}, {0.2, 0.06},
                                                    {0.62, 0.12}, {0.78, 0.57}, {1, 0.13}};
constexpr std::pair<double, double> kSpineRidge[] = {{0, 0.23}, {0.32, 0.52}, {0.58, 0.17}, {0.88, 0.68}, {1, 0.24}};
constexpr std::pair<double, double> kFrontGloss[] = {{0, 0.025},     {0.24, 0.01},  {0.43, 0.14},  {0.46, 0.21},
                                                     {0.475, 0.035}, {0.54, 0.065}, {0.55, 0.015}, {1, 0.038}};
// Unlike the tables above, each pair here is the start and the length of a worn mark, both as
// fractions of a cover side.
constexpr std::pair<double, double> kSleeveWear[] = {
    {0.023, 0.055}, {0.104, 0.022}, {0.43, 0.016}, {0.82, 0.026}, {0.928, 0.047}};

// White light at the stops' alphas, laid inside the path along `degrees` (0: left to
// right, 90: bottom to top), spanning the path's bounds.
void plasticLight(QPainter& p, const QPainterPath& path, LightStops stops, double degrees) {
  const QRectF bounds = path.boundingRect();
  const double a = degrees * kPi / 180;
  const QPointF d(std::cos(a), std::sin(a));
  // Half the box's extent measured along the light's direction, so stops 0 and 1 fall level with
  // its outermost corners. The 228 by 206 case at 61 degrees gives about 114 × 0.485 + 103 × 0.875
  // = 145. The absolute values keep this right for directions that point left or down.
  const double reach = std::abs(bounds.width() / 2 * d.x()) + std::abs(bounds.height() / 2 * d.y());
  QLinearGradient gradient(bounds.center() - d * reach, bounds.center() + d * reach);
  for (const auto& [at, alpha] : stops) gradient.setColorAt(at, white(1, alpha));
  p.fillPath(path, gradient);
}

QPainterPath roundedRect(const QRectF& r, double radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

QPainterPath circle(const QRectF& r) {
  QPainterPath path;
  path.addEllipse(r);
  return path;
}

// Must run before playerImage clips to the cover, because the record and the jewel case extend
// beyond it. Other templates have no backdrop.
void drawBackdrop(QPainter& p, CoverTemplate t, const QRectF& cover) {
  if (t == CoverTemplate::vinyl) {
    // The 185 wide cover gives a record of 175, spanning x 65 to 240. The cover ends at 198, so 42
    // units of the record show on its right.
    const double d = cover.width() - 10;
    const QRectF record(240 - d, cover.center().y() - d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.095));
    p.drawEllipse(record);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(0.27, 0.8), 1));
    // Ten grooves, 4 apart. The innermost reaches x = 240 - 39 = 201, just past the cover's edge
    // at 198; one more would end at 197, behind the cover.
    for (double groove = 3; groove <= 39; groove += 4) p.drawEllipse(inset(record, groove));
  } else if (t == CoverTemplate::jewel) {
    const QPainterPath body = roundedRect({14, 25, 228, 206}, 10);
    p.fillPath(body, QColor::fromRgbF(0.5, 0.55, 0.58, 0.37));
    plasticLight(p, body, kCaseSheen, 61);
    p.strokePath(body, QPen(white(1, 0.58), 1.3));
    p.fillPath(roundedRect({17, 29, 20, 198}, 4), white(0.09, 0.64));
    // Six narrow ridges, at x 19 to 34, fit on the spine strip that spans 17 to 37.
    for (double x = 19; x <= 34; x += 3) plasticLight(p, roundedRect({x, 32, 1.25, 191}, 0.6), kSpineRidge, 88);
    p.fillPath(roundedRect({17, 31, 17, 6}, 2), white(0.88, 0.47));
    p.fillPath(roundedRect({17, 216, 17, 6}, 2), white(0.88, 0.47));
  }
}

// The cover's centred square drawn upright into `target`.
void drawCover(QPainter& p, const QImage& cover, const QRectF& target) {
  // Crops rather than stretches: a 600 by 400 image uses the 400 square that starts at x = 100.
  const double side = std::min(cover.width(), cover.height());
  const QRectF source((cover.width() - side) / 2, (cover.height() - side) / 2, side, side);
  p.save();
  // Image rows run downwards while the canvas runs upwards, so the origin moves to the target's
  // top edge and y is flipped; without this the art would be upside down.
  p.translate(target.x(), maxY(target));
  p.scale(1, -1);
  p.drawImage(QRectF(0, 0, target.width(), target.height()), cover, source);
  p.restore();
}

// The disc's 180 sheen wedges as one conical gradient with a hard step per wedge, which
// draws the same colours as filling each wedge but at a fraction of the cost.
QConicalGradient sheen(bool prism) {
  QConicalGradient gradient(0, 0, 0);
  constexpr int wedges = 180;
  for (int i = 0; i < wedges; ++i) {
    const double theta = i * kPi / 90;
    // Brightness peaks at 0.45 radians and again directly opposite, since the absolute value folds
    // the cosine. The high power keeps both highlights narrow: 30 degrees off the peak only about
    // 0.18 is left.
    const double v = std::pow(std::abs(std::cos(theta - 0.45)), 12);
    // For the prism, the hue runs through the full circle twice, once per 90 wedges; the plain
    // record varies only in grey level.
    const QColor colour =
        prism ? QColor::fromHsvF(static_cast<float>((i % 90) / 90.0), static_cast<float>(0.035 + 0.38 * v),
                                 static_cast<float>(0.67 + 0.32 * v))
              : white(0.075 + 0.16 * v);
    gradient.setColorAt(double(i) / wedges, colour);
    // Ends the wedge a hair before the next one starts. At exactly the same position the next
    // wedge's stop would replace this one and the colours would blend across the wedge instead of
    // stepping.
    gradient.setColorAt((i + 1.0) / wedges - 1e-6, colour);
  }
  return gradient;
}

// Makes the area transparent again instead of painting over it. The current clip still applies, so
// a round clip cuts a round hole, and the save and restore keep the mode from reaching later
// drawing.
void clear(QPainter& p, const QRectF& r) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.fillRect(r, Qt::transparent);
  p.restore();
}

// Relies on the caller's elliptical clip to trim the square base fill to a disc. `angle` is in
// radians and is converted where QPainter expects degrees.
void drawDisc(QPainter& p, CoverTemplate t, const QRectF& cover, const QImage& art, double angle) {
  const bool prism = t == CoverTemplate::prism;
  p.fillRect(cover, white(prism ? 0.79 : 0.095));
  const double radius = cover.width() / 2;
  const QRectF disc(-radius, -radius, 2 * radius, 2 * radius);
  p.save();
  p.translate(cover.center());
  p.rotate(angle * 180 / kPi);
  {
    // The conical gradient counts its angle with y downwards; flip so it runs
    // counterclockwise on the canvas like the wedges.
    p.save();
    p.scale(1, -1);
    // Each gradient has 360 stops and does not depend on size or angle, so it is built once and
    // reused for every frame. This works because the painter has already been moved to the disc's
    // centre.
    static const QConicalGradient prismSheen = sheen(true);
    static const QConicalGradient recordSheen = sheen(false);
    p.setPen(Qt::NoPen);
    p.setBrush(prism ? prismSheen : recordSheen);
    p.drawEllipse(disc);
    p.restore();
  }
  const double step = prism ? 4 : 2.5;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(white(prism ? 1 : 0.7, 0.17), 0.6));
  // With a radius of 104 the rings start at 56.16, which gives 12 on the prism and 20 on the
  // record before the rim.
  for (double r = 0.54 * radius; r < radius; r += step) p.drawEllipse(QPointF(0, 0), r, r);
  p.restore();

  const QPointF centre = cover.center();
  if (prism) {
    const double hub = 0.31 * cover.width() / 2;
    const QRectF hubRect(centre.x() - hub, centre.y() - hub, 2 * hub, 2 * hub);
    const double hole = 0.125 * cover.width() / 2;
    const QRectF holeRect(centre.x() - hole, centre.y() - hole, 2 * hole, 2 * hole);
    const QPen edge(white(1, 0.65), 1);
    p.save();
    p.setClipPath(circle(hubRect), Qt::IntersectClip);
    // Wipes the disc paint inside the hub before the thin white is laid on, so the hub is
    // translucent instead of a tint over the sheen.
    clear(p, hubRect);
    p.fillPath(circle(hubRect), white(0.88, 0.34));
    p.strokePath(circle(inset(hubRect, 1)), edge);
    // The hole's radius is 13, so this ring is centred at 13.6 and its 1 unit stroke starts at
    // 13.1. That keeps it clear of the hole, which is wiped next.
    p.strokePath(circle(inset(holeRect, -0.6)), edge);
    p.setClipPath(circle(holeRect), Qt::IntersectClip);
    clear(p, holeRect);
    p.restore();
    return;
  }
  // The record carries the artwork as a round label 112 wide; its radius of 56 ends just inside
  // the first groove at 56.16.
  const QRectF label = inset(cover, 48);
  p.save();
  p.setClipPath(circle(label), Qt::IntersectClip);
  // Turns the art about the disc's centre by the same angle as the sheen, so the label and record
  // move as one piece.
  p.translate(centre);
  p.rotate(angle * 180 / kPi);
  p.translate(-centre);
  drawCover(p, art, label);
  p.restore();
  p.setPen(Qt::NoPen);
  p.setBrush(white(0.72));
  p.drawEllipse(centre, 7, 7);
  p.setBrush(white(0.1));
  p.drawEllipse(centre, 5, 5);
}

// Repeats each mark on all four sides, measured clockwise from the corner where that side begins.
// On a 185 wide cover the pair 0.43 and 0.016 starts about 79.6 along and is about 3 long. The
// offsets below 1 keep the marks hugging the edge, and the middle point bends each one slightly.
void sleeveWear(QPainter& p, const QRectF& r) {
  const double w = r.width(), h = r.height();
  const double x0 = r.x(), x1 = r.x() + w, y0 = minY(r), y1 = maxY(r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor::fromRgbF(0.95, 0.88, 0.75, 0.46), 0.76));
  for (const auto& [a, b] : kSleeveWear) {
    const double s = 1 - a - b;
    const QPointF marks[4][3] = {
        {{x0 + w * a, y1 - 0.55}, {x0 + w * (a + 0.43 * b), y1 - 0.85}, {x0 + w * (a + b), y1 - 0.35}},
        {{x1 - 0.55, y0 + h * s}, {x1 - 0.85, y0 + h * (s + 0.43 * b)}, {x1 - 0.35, y0 + h * (1 - a)}},
        {{x1 - w * a, y0 + 0.55}, {x1 - w * (a + 0.43 * b), y0 + 0.85}, {x1 - w * (a + b), y0 + 0.35}},
        {{x0 + 0.55, y1 - h * s}, {x0 + 0.85, y1 - h * (s + 0.43 * b)}, {x0 + 0.35, y1 - h * (1 - a)}},
    };
    for (const auto& mark : marks) p.drawPolyline(mark, 3);
  }
}

void drawFinish(QPainter& p, CoverTemplate t, const QRectF& cover) {
  if (t == CoverTemplate::jewel) {
    QPainterPath front;
    front.addRect(cover);
    plasticLight(p, front, kFrontGloss, 53);
    // Half a unit of inset keeps the whole 1 unit stroke inside the cover's bounds; centred on the
    // edge, its outer half would be clipped away.
    p.strokePath(roundedRect(inset(cover, 0.5), 3), QPen(white(1, 0.4), 1));
  } else if (t == CoverTemplate::vinyl) {
    sleeveWear(p, cover);
  }
}

QPainter::CompositionMode composition(ArtworkBlend blend) {
  switch (blend) {
    case ArtworkBlend::overlay:
      return QPainter::CompositionMode_Overlay;
    case ArtworkBlend::softLight:
      return QPainter::CompositionMode_SoftLight;
    case ArtworkBlend::multiply:
      return QPainter::CompositionMode_Multiply;
    case ArtworkBlend::screen:
      return QPainter::CompositionMode_Screen;
    case ArtworkBlend::hardLight:
      return QPainter::CompositionMode_HardLight;
    case ArtworkBlend::difference:
      return QPainter::CompositionMode_Difference;
    // Normal, and any blend without a case above, paints plainly over what is there.
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// Strokes `path` with the ink, whose gradient spans `fillRect` rather than the stroke.
void paintStroke(QPainter& p, const QPainterPath& path, const BadgeBackground& ink, const QRectF& fillRect,
                 double thickness) {
  if (mode(ink) == ArtworkBlend::normal) {
    QPen pen(brush(ink.tint, fillRect, ink.opacity), thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    p.strokePath(path, pen);
    return;
  }
  // Other blends go through `fill`, which takes a path, so the stroke is first turned into its own
  // outline with the same width, caps and joins as the pen above.
  QPainterPathStroker stroker;
  stroker.setWidth(thickness);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setMiterLimit(10);
  fill(ink, p, stroker.createStroke(path));
}

// The numbers for one frame, worked out once and shared by the progress and label code so that the
// two line up. `edge` and `bar` are true only with a duration above 0, while barRect is filled in
// either way, so check `bar` before using it.
struct Geometry {
  TemplateFrame frame;
  bool disc = false;
  double elapsed = 0;
  double duration = 0;
  bool edge = false;
  bool bar = false;
  double thickness = 0;
  QRectF barRect;
};

Geometry geometry(const PlayerOptions& options, double elapsed, double duration) {
  Geometry g;
  g.frame = frameOf(options.template_);
  g.disc = rotates(options.template_);
  g.elapsed = elapsed;
  g.duration = duration;
  const bool timed = duration > 0;
  g.edge = timed && hasEdge(options.indicator());
  g.bar = timed && hasBar(options.indicator());
  g.thickness = options.thickness();
  // A disc's cover rectangle has no usable corners, so the bar moves further in. With the default
  // insets of 12 and 16 it starts at x = 24 + 42 = 66 and y = 24 + 35 = 59 and is 208 - 84 = 124
  // wide, which fits inside the circle at that height.
  const double side = options.sideInset() + (g.disc ? 30 : 0);
  const double bottom = options.bottomInset() + (g.disc ? 19 : 0);
  const QRectF& cover = g.frame.cover;
  g.barRect = QRectF(cover.x() + side, minY(cover) + bottom, cover.width() - 2 * side, g.thickness);
  return g;
}

void drawProgress(QPainter& p, const PlayerOptions& options, const Geometry& g) {
  if (!g.edge && !g.bar) return;
  // The return above leaves only tracks with a duration above 0, so the division is defined.
  const double fraction = std::clamp(g.elapsed / g.duration, 0.0, 1.0);
  const BadgeBackground track = options.trackInk();
  const BadgeBackground progress = options.progressInk();
  // Paints the whole track first and the played part over it along the same outline, so both share
  // one starting point.
  const auto paint = [&](const QPainterPath& outline, const QRectF& fillRect) {
    paintStroke(p, outline, track, fillRect, g.thickness);
    if (fraction > 0) paintStroke(p, trimmed(outline, fraction), progress, fillRect, g.thickness);
  };
  const QRectF& cover = g.frame.cover;
  if (g.edge) {
    // Moves the stroke's centre line in so that its outer edge sits `padding` inside the cover:
    // thickness 4 and padding 2 give 4.
    const double in = g.thickness / 2 + options.padding();
    const QRectF ring = inset(cover, in);
    switch (g.frame.shape) {
      case ClipShape::ellipse:
        paint(ellipseOutline(ring), cover);
        break;
      case ClipShape::continuous:
        paint(roundedOutline(ring, 0.225 * ring.width(), true), cover);
        break;
      case ClipShape::rounded:
        // Shrinking the radius by the same distance keeps the ring parallel to the cover's
        // corners: 18 becomes 14 on the sleeve. The jewel's 3 would fall to -1, so 1 is the floor.
        paint(roundedOutline(ring, std::max(g.frame.radius - in, 1.0), false), cover);
        break;
    }
  }
  if (g.bar) {
    const QRectF& bar = g.barRect;
    const double y = bar.center().y();
    // Starts and ends half a thickness in, because the round caps add that much back and the bar
    // then fills barRect exactly.
    QPainterPath line(QPointF(bar.x() + g.thickness / 2, y));
    line.lineTo(bar.x() + bar.width() - g.thickness / 2, y);
    paint(line, bar);
  }
}

double labelSize(const PlayerOptions& options) { return std::clamp(options.clockSize.value_or(26), 16.0, 60.0); }

// Places the text plate and picks the final font size; returns nothing when there is no time to
// show. Sizes include 5 units of margin left and right and 1 above and below, which drawLabel
// relies on.
std::optional<PlayerLabelLayout> labelLayout(const PlayerOptions& options, const Geometry& g) {
  const auto text = playerTimeText(options.timeMode(), g.elapsed, g.duration);
  if (!text) return std::nullopt;
  const QRectF& cover = g.frame.cover;
  const CoverTemplate t = options.template_;
  // When there is a bar, its side inset is reused so that the label's edge lines up with it;
  // otherwise the distance depends on how far the shape's corners cut in.
  const double across = g.bar ? g.barRect.x() - cover.x() : g.disc ? 39 : t == CoverTemplate::squircle ? 20 : 11;
  const double up = g.disc ? 38 : t == CoverTemplate::squircle ? 16 : 11;
  const QRectF area = inset(cover, across, up);
  const std::string font = options.timeFont();
  double size = labelSize(options);
  BadgeText label(*text, BadgeFonts::resolve(font, size), Qt::white);
  // Scales the font down when the text is too wide. With 186 available, text 200 wide at size 60
  // becomes 176 × 60 / 200 = 52.8. The result may fall below the minimum of 16, since fitting
  // comes first.
  if (label.width() + 10 > area.width() && label.width() > 0) {
    size = (area.width() - 10) * size / label.width();
    label = BadgeText(*text, BadgeFonts::resolve(font, size), Qt::white);
  }
  const double w = label.width() + 10, h = label.height() + 2;
  const PlayerTimeCorner corner = options.clockCorner.value_or(PlayerTimeCorner::lowerLeft);
  const bool right = corner == PlayerTimeCorner::lowerRight || corner == PlayerTimeCorner::upperRight;
  const bool upper = corner == PlayerTimeCorner::upperLeft || corner == PlayerTimeCorner::upperRight;
  const double x = right ? area.x() + area.width() - w : area.x();
  // Only a lower label has to avoid the bar, and it sits 4 units above it. On the sleeve with
  // default settings the bar fills y 40 to 44, so the label starts at 48.
  const double y = upper ? maxY(area) - h : g.bar ? minY(g.barRect) + g.thickness + 4 : minY(area);
  return PlayerLabelLayout{*text, size, QRectF(x, y, w, h)};
}

void drawLabel(QPainter& p, const PlayerOptions& options, const Geometry& g) {
  const auto layout = labelLayout(options, g);
  if (!layout) return;
  fill(options.plateInk(), p, roundedRect(layout->plate, 6));
  const BadgeBackground ink = options.timeInk();
  // Uses the size from the layout, not the one in the options, so that text which was shrunk still
  // fits its plate. With a gradient tint this colour is replaced below and only the glyph shapes
  // matter.
  const BadgeText label(layout->text, BadgeFonts::resolve(options.timeFont(), layout->fontSize), ink.tint.color());
  const QPointF at(layout->plate.x() + 5, minY(layout->plate) + 1);
  p.save();
  p.setOpacity(std::clamp(ink.opacity, 0.0, 1.0));
  p.setCompositionMode(composition(mode(ink)));
  if (!ink.tint.end) {
    label.draw(p, at, 1);
    p.restore();
    return;
  }
  // A gradient shows through the glyphs only: the label on a layer of its own, the
  // gradient kept where the glyphs are.
  const QTransform toPixels = p.deviceTransform();
  // The layer is made in device pixels, rounded outwards to whole ones, so the glyphs are rendered
  // at final resolution and not resampled.
  const QRect area = toPixels.mapRect(layout->plate).toAlignedRect();
  if (!area.isEmpty()) {
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      // The inner block ends this painter before the layer is drawn, as an image should not be
      // read while it is still being painted on.
      QPainter lp(&layer);
      lp.setRenderHints(p.renderHints());
      // The same mapping as the main painter, then shifted so that the plate's top left pixel
      // lands at the layer's origin.
      lp.setWorldTransform(toPixels * QTransform::fromTranslate(-area.x(), -area.y()));
      label.draw(lp, at, 1);
      // Keeps the gradient only in proportion to the alpha already in the layer, so the glyphs act
      // as its mask.
      lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
      kd::fill(ink.tint, lp, layout->plate, 1);
    }
    // The layer is already in device pixels, so the canvas transform must not be applied again.
    // The ink's opacity and blend set above still take effect here, once for the whole label.
    p.resetTransform();
    p.drawImage(area.topLeft(), layer);
  }
  p.restore();
}

}  // namespace

std::optional<QString> playerTimeText(PlayerTime mode, double elapsed, double duration) {
  if (mode == PlayerTime::hidden || !(duration > 0)) return std::nullopt;
  // Rounding down one way and up the other keeps the two readings in step: 61.4 s into a 200 s
  // track shows 1:01 elapsed and 2:19 remaining, which add up to 200.
  const double value = mode == PlayerTime::elapsed ? std::floor(elapsed) : std::ceil(duration - elapsed);
  // Beyond this a whole number of seconds no longer fits the label's integer.
  if (!std::isfinite(value) || value >= 9.2e18) return std::nullopt;
  // A position past the end would make the remaining time negative; it shows as zero instead.
  const long long seconds = std::max(0LL, static_cast<long long>(value));
  // Minutes are not carried into hours, so 3725 seconds reads 62:05.
  const QString text = QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
  return mode == PlayerTime::remaining ? QStringLiteral("\u2212") + text : text;
}

std::optional<PlayerLabelLayout> playerLabelLayout(const PlayerOptions& options, double elapsed, double duration) {
  return labelLayout(options, geometry(options, elapsed, duration));
}

QImage playerImage(const QImage& cover, const PlayerOptions& options, const PlayerSnapshot& track,
                   PlayerSnapshot::Clock::time_point now, bool reduceMotion, int side) {
  IconCanvas canvas(side);
  QPainter& p = canvas.painter();
  // The position is taken once, so the disc's angle, the progress and the label all show the same
  // instant.
  const Geometry g = geometry(options, track.elapsed(now), track.duration);
  const QRectF& rect = g.frame.cover;
  drawBackdrop(p, options.template_, rect);
  p.save();
  // Everything from here to the restore stays inside the cover's shape, including the progress and
  // the label.
  p.setClipPath(clipPath(g.frame), Qt::IntersectClip);
  if (g.disc) {
    // One turn takes 12 seconds, so 3 s into the track the disc stands at a quarter turn. The
    // angle follows the track position, so a paused track holds still, and reduceMotion fixes it
    // at 0.
    const double angle = reduceMotion ? 0 : std::fmod(g.elapsed, 12) * kPi / 6;
    drawDisc(p, options.template_, rect, cover, angle);
  } else {
    drawCover(p, cover, rect);
    drawFinish(p, options.template_, rect);
  }
  drawProgress(p, options, g);
  drawLabel(p, options, g);
  p.restore();
  return canvas.finish();
}

}  // namespace kd
