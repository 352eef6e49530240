/*
 * Paints the face in two layers, a plate that does not depend on the pose and the eyes and mouth
 * that do. `drawFinderFace` paints both straight onto a painter, while `still` takes the plate
 * from a small cache, copies it and paints the features on top. Both go through `enterGrid`,
 * `drawPlate`, `enterFace` and `drawFeatures` in that order, and must keep doing so for their
 * pixels to agree. The cached plates sit behind a mutex and the installed icon behind a once flag,
 * and copies of a `FinderFaceArtwork` share both.
 */
#include "live/finder/render/FinderFaceArtwork.h"

#include "live/finder/records/FinderFace.h"
#include "platform/SystemPlaces.h"
#include "platform/desktop/InstalledApps.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace kd {

namespace {

using Eyes = FinderFace::Eyes;
using Mouth = FinderFace::Mouth;
using Nose = FinderFace::Nose;

const QColor kInk = QColor::fromRgbF(0.055f, 0.07f, 0.105f);
const QColor kRimInk = QColor::fromRgbF(0.13f, 0.14f, 0.17f);
const QColor kEyeWhite = QColor::fromRgbF(0.99f, 0.99f, 0.99f);
const QColor kHoneyAccent = QColor::fromRgbF(0.86f, 0.49f, 0.12f);
const QColor kVelvetAccent = QColor::fromRgbF(0.53f, 0.39f, 0.83f);
const QColor kMouthCavity = QColor::fromRgbF(0.28f, 0.15f, 0.19f);

// The outer and inner plates, in grid units.
const QRectF kPlate(9.3, 9.3, 81.4, 81.4);
// About 19.1 units, a fixed share of the plate's side; a change to the size of `kPlate` has to be
// repeated here.
constexpr double kPlateRadius = 0.235 * 81.4;

// Clamping keeps a stop outside 0…1 at the nearest channel value that can be shown.
QColor colorOf(const GradientStop& stop) {
  return QColor::fromRgbF(static_cast<float>(std::clamp(stop.red, 0.0, 1.0)),
                          static_cast<float>(std::clamp(stop.green, 0.0, 1.0)),
                          static_cast<float>(std::clamp(stop.blue, 0.0, 1.0)));
}

// `c` moved `amount` of the way toward `toward`; `c` itself for an amount that is no number.
QColor blend(const QColor& c, const QColor& toward, double amount) {
  // `std::clamp` would hand a NaN straight back, and it would then spread into the three channels.
  if (!std::isfinite(amount)) return c;
  const double a = std::clamp(amount, 0.0, 1.0);
  // For example, a channel of 0.5 moved 0.12 toward white becomes 0.5 + 0.5 × 0.12 = 0.56. The
  // alpha stays that of `c`.
  const auto mix = [a](float from, float to) { return static_cast<float>(from + (to - from) * a); };
  return QColor::fromRgbF(mix(c.redF(), toward.redF()), mix(c.greenF(), toward.greenF()),
                          mix(c.blueF(), toward.blueF()), c.alphaF());
}

// Fills `path` with `c` lightened 12 % at its top and darkened 9 % at its bottom.
void wash(QPainter& painter, const QPainterPath& path, const QColor& c) {
  // The gradient spans the path's own bounds, so the right half is lightest at its own top and not
  // at the top of the plate.
  const QRectF bounds = path.boundingRect();
  QLinearGradient gradient(0, bounds.top(), 0, bounds.bottom());
  gradient.setColorAt(0, blend(c, Qt::white, 0.12));
  gradient.setColorAt(1, blend(c, Qt::black, 0.09));
  painter.fillPath(path, gradient);
}

// Serves as both the outer and the inner plate: the inner one is this same path drawn after
// `enterFace` has shrunk the grid.
QPainterPath plate() {
  QPainterPath path;
  path.addRoundedRect(kPlate, kPlateRadius, kPlateRadius);
  return path;
}

// From the underside of the nose at (50, l) up to the forehead at (51, 22).
void addNose(QPainterPath& p, Nose nose, double l, double w) {
  // The path must already stand at (50, l), and each shape has to end at (51, 22), where
  // `rightHalf` carries on. `w` stretches the reach to the left only: the block nose reaches x 39
  // at width 1 and x 32.4 at width 1.6.
  switch (nose) {
    case Nose::classic: {
      // Where the underside turns upward: x 43 at width 1.
      const double n = 50 - 7 * w;
      p.lineTo(n + 2, l);
      p.cubicTo(n, l, n - 0.5, l - 1, n, l - 3);
      p.cubicTo(n + 1, l - 12, 48, 27, 51, 22);
      return;
    }
    case Nose::button:
      p.cubicTo(50 - 4 * w, l + 2, 50 - 12 * w, l + 3, 50 - 12 * w, l - 4);
      p.cubicTo(50 - 12 * w, l - 8, 50 - 9 * w, l - 11, 50 - 5 * w, l - 10);
      p.cubicTo(50 - 2 * w, l - 12, 47, 27, 51, 22);
      return;
    case Nose::slope:
      p.lineTo(50 - 13 * w, l);
      p.quadTo(50 - 16 * w, l, 50 - 14 * w, l - 2);
      p.lineTo(51, 22);
      return;
    case Nose::upturned:
      p.cubicTo(50 - 6 * w, l + 2, 50 - 13 * w, l, 50 - 13 * w, l - 6);
      p.quadTo(50 - 14 * w, l - 12, 50 - 10 * w, l - 9);
      p.cubicTo(50 - w, l - 5, 47, 28, 51, 22);
      return;
    case Nose::block:
      p.lineTo(50 - 9 * w, l);
      p.quadTo(50 - 11 * w, l, 50 - 11 * w, l - 2);
      p.lineTo(50 - 11 * w, l - 9);
      p.quadTo(50 - 11 * w, l - 11, 50 - 9 * w, l - 11);
      p.lineTo(50 - 4 * w, l - 11);
      p.cubicTo(50 - 2 * w, l - 11, 47, 30, 51, 22);
      return;
  }
}

// The right half of the face; its left edge is the profile.
QPainterPath rightHalf(const FinderFace& face) {
  // The forehead end stays fixed, so a longer nose moves its underside down: length 1 puts it at y
  // 55, length 1.6 at y 59.8.
  const double l = 47 + 8 * face.noseLength;
  QPainterPath p;
  p.moveTo(62, 16);
  p.cubicTo(78, 15, 84, 18, 83.8, 32);
  p.lineTo(84, 69);
  p.cubicTo(84, 80, 80, 84, 70, 84);
  p.lineTo(57, 84);
  p.cubicTo(52, 82, 50, 65, 50, l);
  addNose(p, face.nose(), l, face.noseWidth);
  p.cubicTo(53, 17, 56, 16, 62, 16);
  p.closeSubpath();
  return p;
}

QPen roundPen(const QColor& color, double width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

struct EyeRadii {
  double rx;
  double ry;
};

// Half-width and half-height of an open eye in grid units. How far it is shut is applied later by
// the drawing code, so these depend on the kind and size alone.
EyeRadii radii(Eyes eyes, double sz) {
  switch (eyes) {
    case Eyes::classic:
      return {2.3 * sz, 2.4 * sz};
    case Eyes::bold:
      return {2.8 * sz, 5.2 * sz};
    case Eyes::glint:
      return {4.0 * sz, 5.6 * sz};
    case Eyes::happy:
      return {4.1 * sz, 2.5 * sz};
    case Eyes::googly:
      return {7.6 * sz, 7.6 * sz};
    case Eyes::round:
      return {6.7 * sz, 6.7 * sz};
    case Eyes::amber:
      return {6.6 * sz, 8.4 * sz};
    case Eyes::velvet:
      return {7.8 * sz, 5.8 * sz};
  }
  // Reached only by a value that is none of the enumerators.
  return {0, 0};
}

// One eye ready to draw, centred at (ex, ey). `open` and `shut` add up to 1, and `ry` is the
// half-height before `open` scales it.
struct Eye {
  double ex;
  double ey;
  double side;  // -1 left, +1 right
  double open;
  double shut;
  double rx;
  double ry;
};

void drawBrow(QPainter& painter, const Eye& e) {
  const double by = e.ey - e.ry - 4.7;
  // `side` mirrors the brow: x0 is the end nearer the nose and x1 the outer end, so `dx` is
  // negative for the left eye. The inner end sits one unit lower than the outer one, which gives
  // the frown.
  const double x0 = e.ex - 0.62 * e.side * e.rx, x1 = e.ex + 0.75 * e.side * e.rx, dx = x1 - x0;
  QPainterPath brow;
  brow.moveTo(x0, by + 0.5);
  brow.cubicTo(x0 + 0.32 * dx, by - 2.1, x1 - 0.32 * dx, by - 2.2, x1, by - 0.5);
  painter.strokePath(brow, roundPen(kInk, 2.55));
}

// The eyes with a white, an outline and a pupil clipped to it.
void drawWhiteEye(QPainter& painter, const FinderFace& face, const FinderPose& pose, const Eye& e, const QColor& fill) {
  // A shut eye keeps a sliver 0.2 units high, so that the outline still has a shape to follow and
  // leaves a closed lid.
  const double rx = e.rx, h = std::max(e.open * e.ry, 0.1);
  const QRectF bounds(e.ex - rx, e.ey - h, 2 * rx, 2 * h);
  QPainterPath shape;
  if (face.eyes == Eyes::velvet) {
    // The horizontal radius is limited by the height, so the eye keeps round ends as it shuts:
    // open at size 1 it is 5.8 of a half-width of 7.8, with a flat stretch between.
    shape.addRoundedRect(bounds, std::min(h, rx), h);
  } else {
    shape.addEllipse(bounds);
  }
  double outline = 2.05;
  painter.save();
  painter.fillPath(shape, kEyeWhite);
  // Keeps the iris, pupil and highlight within the white when the gaze or a closing lid would push
  // them over its edge.
  painter.setClipPath(shape, Qt::IntersectClip);
  if (face.eyes == Eyes::googly) {
    outline = 1.65;
    // The pupil hangs down and outward, never further than 0.52 of the radii.
    const double gx = pose.x + 0.13 * e.side, gy = pose.y + 0.48;
    // Offsets shorter than 1 stay as they are and longer ones are cut to length 1. At rest the
    // offset is about 0.5 long, so the pupil hangs 0.52 × 0.48 of the radius low. At the limit,
    // 0.52 plus the pupil's own 0.42 makes 0.94 of the radius, still inside the white.
    const double n = std::max(std::hypot(gx, gy), 1.0);
    const QPointF c(e.ex + 0.52 * rx * gx / n, e.ey + 0.52 * h * gy / n);
    QPainterPath pupil;
    pupil.addEllipse(c, 0.42 * rx, 0.42 * h);
    painter.fillPath(pupil, fill);
  } else {
    // At rest the iris sits 0.09 of the half-width toward the nose and slightly low. With x = 1
    // the left eye's iris reaches 0.28 + 0.09 + 0.64 = 1.01 half-widths, where the clip trims it.
    const QPointF c(e.ex + (0.28 * pose.x - 0.09 * e.side) * rx, e.ey + (0.2 * pose.y + 0.08) * h);
    QPainterPath iris;
    iris.addEllipse(QRectF(c - QPointF(0.64 * rx, 0.77 * h), QSizeF(1.28 * rx, 1.54 * h)));
    if (face.eyes == Eyes::round) {
      painter.fillPath(iris, fill);
    } else {
      // With an eye colour set, `fill` and the accent are the same, so iris and pupil merge into
      // one flat shape. Without one the iris fades from ink to the accent of its kind.
      const QColor accent =
          face.eyeColor ? colorOf(*face.eyeColor) : (face.eyes == Eyes::amber ? kHoneyAccent : kVelvetAccent);
      const QRectF irisBounds = iris.boundingRect();
      QLinearGradient gradient(0, irisBounds.top(), 0, irisBounds.bottom());
      gradient.setColorAt(0, fill);
      gradient.setColorAt(1, accent);
      painter.fillPath(iris, gradient);
      QPainterPath pupil;
      pupil.addEllipse(QRectF(c - QPointF(0.37 * rx, 0.51 * h), QSizeF(0.74 * rx, 1.02 * h)));
      painter.fillPath(pupil, fill);
    }
    // Placed relative to the iris centre, so it travels with the gaze; it lies to the upper left
    // in both eyes.
    QPainterPath highlight;
    highlight.addEllipse(QRectF(c + QPointF(-0.4 * rx, -0.54 * h), QSizeF(0.45 * rx, 0.41 * h)));
    painter.fillPath(highlight, Qt::white);
  }
  // Lifts the clip before the outline is stroked, since half of the stroke's width lies outside
  // the shape and would be cut away.
  painter.restore();
  painter.strokePath(shape, roundPen(kRimInk, outline));
}

void drawEye(QPainter& painter, const FinderFace& face, const FinderPose& pose, const Eye& e) {
  const QColor fill = face.eyeColor ? colorOf(*face.eyeColor) : kInk;
  const double sz = face.eyeSize;
  switch (face.eyes) {
    case Eyes::classic:
    case Eyes::happy: {
      // These eyes have no white to look around in, so the gaze moves the whole mark, by 2.25
      // units sideways at x = 1.
      const QPointF c(e.ex + 2.25 * pose.x, e.ey + 1.8 * pose.y);
      const double v = e.open * e.ry;
      QPainterPath stroke;
      if (face.eyes == Eyes::classic) {
        // A vertical bar when open that turns into a horizontal line as it shuts.
        const double w = e.shut * e.rx;
        // At size 1 the half-extents go from (0, 2.4) open through (1.15, 1.2) half shut, a slant,
        // to (2.3, 0) shut.
        stroke.moveTo(c.x() - w, c.y() - v);
        stroke.lineTo(c.x() + w, c.y() + v);
      } else {
        // An arch with its ends low and its middle high; as `v` falls to 0 it flattens into a line
        // of the same width.
        stroke.moveTo(c.x() - e.rx, c.y() + v);
        stroke.cubicTo(c.x() - 0.55 * e.rx, c.y() - 1.5 * v, c.x() + 0.55 * e.rx, c.y() - 1.5 * v, c.x() + e.rx,
                       c.y() + v);
      }
      painter.strokePath(stroke, roundPen(fill, 2.9 * sz));
      return;
    }
    case Eyes::bold:
    case Eyes::glint: {
      const QPointF c(e.ex + 2.4 * pose.x, e.ey + 1.8 * pose.y);
      // The floor leaves a shut eye as a bar 1.7 units high where it would otherwise vanish.
      const double hh = std::max(e.open * e.ry, 0.85);
      const QRectF bounds(c.x() - e.rx, c.y() - hh, 2 * e.rx, 2 * hh);
      QPainterPath shape;
      if (face.eyes == Eyes::bold) {
        const double radius = std::min(hh, e.rx);
        shape.addRoundedRect(bounds, radius, radius);
        painter.fillPath(shape, fill);
      } else {
        shape.addEllipse(bounds);
        painter.fillPath(shape, fill);
        QPainterPath glint;
        glint.addEllipse(QRectF(c + QPointF(-0.55 * e.rx, -0.65 * hh), QSizeF(0.83 * e.rx, 0.58 * hh)));
        painter.fillPath(glint, Qt::white);
      }
      return;
    }
    case Eyes::googly:
    case Eyes::round:
    case Eyes::amber:
    case Eyes::velvet:
      drawWhiteEye(painter, face, pose, e, fill);
      return;
  }
}

void drawEyes(QPainter& painter, const FinderFace& face, const FinderPose& pose) {
  const EyeRadii r = radii(face.eyes, face.eyeSize);
  for (const double side : {-1.0, 1.0}) {
    // The larger value wins, so a blink during a wink does not reopen the winking eye. The left
    // eye ignores the wink.
    const double shut = side > 0 ? std::max(pose.wink, pose.closed) : std::max(0.0, pose.closed);
    // Both eyes are set about x 49, the middle the mouth uses too. The lift is subtracted because
    // grid y grows downward.
    Eye e{.ex = 49 + side * 16.3 * face.eyeSpacing,
          .ey = 38.6 + face.eyeHeight - pose.lift,
          .side = side,
          .open = 1 - shut,
          .shut = shut,
          .rx = r.rx,
          .ry = r.ry};
    if (pose.concentrating) {
      e.ry *= 0.8;  // a squint under the brow
      // Comes after the squint, because the brow is placed from `ry` and so sits lower over the
      // narrowed eye.
      drawBrow(painter, e);
    }
    drawEye(painter, face, pose, e);
  }
}

void drawMouth(QPainter& painter, const FinderFace& face, const FinderPose& pose) {
  // `mw` is half the mouth's width and `my` the height of its corners, before the shapes add
  // offsets of their own.
  const double mw = 21 * face.mouthWidth, my = 64 + face.mouthHeight;
  const QPen pen = roundPen(kInk, 2.9);
  QPainterPath p;
  // Every kind of mouth gives way to the same crooked line here; of the face only the width and
  // height still count.
  if (pose.concentrating) {
    p.moveTo(49 - 0.46 * mw, my + 4);
    p.cubicTo(46, my + 4, 50, my - 0.5, 49 + 0.49 * mw, my + 2);
    painter.strokePath(p, pen);
    return;
  }
  // How far a plain smile dips. A cubic whose two controls lie 1.34 k below its ends sinks 0.75 ×
  // 1.34 k, almost exactly k, at its middle. Curve 1 with lift 1.5 gives 8 + 3 = 11 units; a
  // negative k turns the smile into a frown.
  const double k = 8 * face.curve + 2 * pose.lift;
  switch (face.mouth) {
    case Mouth::line:
    case Mouth::open:
      p.moveTo(49 - mw, my);
      p.cubicTo(49 - 0.42 * mw, my + 1.34 * k, 49 + 0.42 * mw, my + 1.34 * k, 49 + mw, my);
      if (face.mouth == Mouth::open) {
        // Runs back from the right corner with controls 8 units lower, which opens the mouth 0.75
        // × 8 = 6 units at the middle.
        p.cubicTo(49 + 0.52 * mw, my + 1.34 * k + 8, 49 - 0.52 * mw, my + 1.34 * k + 8, 49 - mw, my);
        p.closeSubpath();
        painter.fillPath(p, kInk);
      }
      break;
    case Mouth::cat:
      p.moveTo(49 - mw, my);
      p.cubicTo(49 - 0.77 * mw, my + k, 49 - 0.23 * mw, my + k, 49, my);
      p.cubicTo(49 + 0.23 * mw, my + k, 49 + 0.77 * mw, my + k, 49 + mw, my);
      break;
    case Mouth::smirk:
      p.moveTo(49 - 0.65 * mw, my + 4);
      // The right corner climbs by 0.46 k, so more curve or lift makes the smile more lopsided.
      p.cubicTo(49 - 0.15 * mw, my + 4 + 0.14 * k, 49 + 0.56 * mw, my + 6 + 0.24 * k, 49 + 0.82 * mw,
                my + 1 - 0.46 * k);
      break;
    case Mouth::surprised:
      p.addEllipse(QPointF(49, my + 3), 0.17 * mw + 1.9, 0.25 * k + 5.3);
      painter.fillPath(p, kMouthCavity);
      break;
    case Mouth::grin: {
      const double gw = 0.85 * mw + 6, ty = my - 0.23 * k, d = 12 + 0.58 * k;
      p.moveTo(49 - gw, ty);
      p.cubicTo(49 - 0.35 * gw, ty + 3, 49 + 0.35 * gw, ty + 3, 49 + gw, ty);
      p.cubicTo(49 + 0.78 * gw, ty + 1.34 * d, 49 - 0.78 * gw, ty + 1.34 * d, 49 - gw, ty);
      p.closeSubpath();
      painter.fillPath(p, kInk);
      QPainterPath teeth;
      // The teeth overshoot the mouth by a unit on each side and rise above its top edge, so that
      // the clip gives them the mouth's exact outline. Their lower edge bends with 0.7 d against
      // the mouth's 1.34 d, which leaves ink showing below.
      teeth.moveTo(48 - gw, ty - 3);
      teeth.lineTo(50 + gw, ty - 3);
      teeth.lineTo(50 + gw, ty + 1);
      teeth.cubicTo(49 + 0.5 * gw, ty + 0.7 * d, 49 - 0.5 * gw, ty + 0.7 * d, 48 - gw, ty + 1);
      teeth.closeSubpath();
      painter.save();
      painter.setClipPath(p, Qt::IntersectClip);
      painter.fillPath(teeth, Qt::white);
      painter.restore();
      break;
    }
  }
  // Strokes whichever path the switch built; for the filled mouths this comes after the fill and
  // the teeth, so the outline lies over their edges.
  painter.strokePath(p, pen);
}

// Maps the 100-unit grid onto `target`.
void enterGrid(QPainter& painter, const QRectF& target) {
  // The move comes first, so the offset is in the target's own units and not scaled. A target that
  // is not square stretches the face. The caller has to save and restore the painter, or discard
  // it.
  painter.translate(target.topLeft());
  painter.scale(target.width() / 100, target.height() / 100);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Without a background the features stay inside the plate, in the face shrunk by the
// padding; a background takes them as they are.
void enterFace(QPainter& painter, const FinderFace& face, bool background) {
  if (background) return;
  const double p = face.padding;
  // Set before the shrink, so it limits the features to the outer plate and not to the inner one.
  // Intersecting keeps any clip the painter already had.
  painter.setClipPath(plate(), Qt::IntersectClip);
  // Move and scale together leave (50, 50) in place: padding 10 scales by 0.8, and 10 + 50 × 0.8 =
  // 50. The inner plate then runs from 17.4 to 82.6.
  painter.translate(p, p);
  painter.scale(1 - p / 50, 1 - p / 50);
}

// What does not move with the pose: the background, or the plate, its ring and the
// profile, in grid units.
void drawPlate(QPainter& painter, const FinderFace& face, const QImage& background) {
  if (!background.isNull()) {
    painter.drawImage(QRectF(0, 0, 100, 100), background);
    return;
  }
  const double p = face.padding;
  const QColor left = colorOf(face.left);
  // Padding 10 darkens the ring by 10 / 55, about 18 %. With no padding the inner plate covers
  // this one.
  wash(painter, plate(), blend(left, Qt::black, p / 55));
  painter.save();
  enterFace(painter, face, false);
  const QPainterPath inner = plate();
  wash(painter, inner, left);
  const QPainterPath right = rightHalf(face);
  wash(painter, right, colorOf(face.right));
  painter.strokePath(right, QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 0.45));
  painter.strokePath(inner, QPen(QColor::fromRgbF(1, 1, 1, 0.22f), 0.55));
  // Hands the painter back in plain grid units, so a caller that goes on to the features must call
  // `enterFace` itself.
  painter.restore();
}

// The eyes and mouth in `pose`, in the face's grid units.
void drawFeatures(QPainter& painter, const FinderFace& face, const FinderPose& pose) {
  // Transforms act on points in reverse order: the features turn about the grid centre first and
  // then drop by the bob, so the bob stays vertical on a tilted face. `rotate` takes degrees,
  // hence the conversion from radians.
  painter.translate(50, 50 + pose.bob);
  painter.rotate(pose.tilt * 180 / M_PI);
  painter.translate(-50, -50);
  drawEyes(painter, face, pose);
  drawMouth(painter, face, pose);
}

// The fields of a face that its plate depends on.
auto plateFields(const FinderFace& face) {
  // Whatever `drawPlate` and `rightHalf` read of the face has to be listed here; a field left out
  // would let `still` return a plate drawn for another face.
  return std::tuple(face.left, face.right, face.padding, face.nose(), face.noseLength, face.noseWidth);
}

}  // namespace

void drawFinderFace(QPainter& painter, const QRectF& target, const FinderFace& face, const FinderPose& pose,
                    const QImage& background) {
  if (!painter.isActive()) return;
  painter.save();
  enterGrid(painter, target);
  drawPlate(painter, face, background);
  enterFace(painter, face, !background.isNull());
  drawFeatures(painter, face, pose);
  painter.restore();
}

// The last plates drawn, so that a face in a new pose only draws its features.
struct FinderFaceArtwork::Plates {
  // `background` is the image's cache key, or 0 for a face on its own plate.
  struct Entry {
    FinderFace face;
    int side = 0;
    qint64 background = 0;
    QImage image;
  };
  static constexpr std::size_t kKept = 4;

  // The plate of `face` at `side` pixels over `background`, drawn when not kept.
  QImage plate(const FinderFace& face, int side, const QImage& background) {
    const qint64 key = background.isNull() ? 0 : background.cacheKey();
    const auto matches = [&](const Entry& e) {
      // Over a background the face does not matter, since `drawPlate` then draws the background
      // alone, so different faces share one entry.
      return e.side == side && e.background == key && (key != 0 || plateFields(e.face) == plateFields(face));
    };
    {
      const std::lock_guard lock(mutex);
      const auto found = std::ranges::find_if(entries, matches);
      if (found != entries.end()) {
        // Entries run from most to least recently used: a hit on C in A, B, C gives C, A, B.
        std::rotate(entries.begin(), found, found + 1);
        return entries.front().image;
      }
    }
    // Drawn without the lock, so other threads can fetch their plates meanwhile. Two threads that
    // miss the same plate both draw it and both store it, which costs a slot but yields equal
    // images.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` holds undefined pixels, and those outside the plate would never be painted.
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      enterGrid(painter, QRectF(0, 0, side, side));
      drawPlate(painter, face, background);
    }
    const std::lock_guard lock(mutex);
    entries.insert(entries.begin(), Entry{face, side, key, image});
    if (entries.size() > kKept) entries.pop_back();
    return image;
  }

  std::mutex mutex;
  std::vector<Entry> entries;
};

// `image` is written inside the `call_once` on `loaded` and only read after it, so it needs no
// mutex.
struct FinderFaceArtwork::InstalledIcon {
  std::function<QImage()> load;
  std::once_flag loaded;
  QImage image;
};

FinderFaceArtwork::FinderFaceArtwork(QImage installedIcon)
    : FinderFaceArtwork([icon = std::move(installedIcon)] { return icon; }) {}

FinderFaceArtwork::FinderFaceArtwork(std::function<QImage()> loadInstalledIcon)
    : installedIcon_(std::make_shared<InstalledIcon>()), plates_(std::make_shared<Plates>()) {
  installedIcon_->load = std::move(loadInstalledIcon);
}

FinderFaceArtwork FinderFaceArtwork::installed(const platform::InstalledApps& apps,
                                               const platform::SystemPlaces& places) {
  // The path is worked out now, while the icon is not looked up until a face first asks for it.
  return FinderFaceArtwork([&apps, path = places.fixedPath("/System/Library/CoreServices/Finder.app")] {
    return apps.icon(path, kIconSide);
  });
}

const QImage& FinderFaceArtwork::installedIcon() const {
  InstalledIcon& icon = *installedIcon_;
  // Threads that arrive during the load wait here until it ends. Should the loader throw, the flag
  // stays unset and the next call tries again.
  std::call_once(icon.loaded, [&icon] {
    if (icon.load) icon.image = icon.load();
    // Drops the loader and whatever it captured, as it will not run again.
    icon.load = nullptr;
  });
  return icon.image;
}

QImage FinderFaceArtwork::still(const FinderFace& face, int side, const FinderPose& pose,
                                const QImage& background) const {
  // An unset switch counts as no. On this branch a background comes back at its own size, whatever
  // `side` says.
  if (face.usesInstalledArtwork.value_or(false)) {
    if (!background.isNull()) return background;
    const QImage& icon = installedIcon();
    if (icon.isNull() || side <= 0) return icon;
    return icon.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // Ahead of the cache, so that no plate without pixels is drawn or takes a slot.
  if (side <= 0) return {};
  // A copy of the kept plate, then the features over it, as drawFinderFace draws them.
  QImage image = plates_->plate(face, side, background).copy();
  // The features go onto the copy, which leaves the kept plate free of them for the next pose.
  QPainter painter(&image);
  enterGrid(painter, QRectF(0, 0, side, side));
  enterFace(painter, face, !background.isNull());
  drawFeatures(painter, face, pose);
  return image;
}

}  // namespace kd
