/*
 * Scatters foil strips from a seed and paints them falling. The constructor fixes each strip's
 * resting pose, size, phase and foil, and nothing changes afterwards. Drawing works out every
 * position afresh from the elapsed time, so frames can be painted in any order and time 0 shows
 * the resting places. Hit testing and the bounds use those resting places too and do not follow
 * the fall.
 */
#include "decorations/render/Confetti.h"

#include "artwork/compositor/DropShadow.h"
#include "decorations/render/DecorationMaterial.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kd {
namespace {

// Red, green and blue from 0 to 1. The number of rows must match the modulo that assigns foils to
// pieces in the constructor.
constexpr std::array<std::array<double, 3>, 5> foilColours{{
    {1.0, 0.69, 0.12},
    {0.95, 0.13, 0.38},
    {0.08, 0.74, 0.72},
    {0.29, 0.48, 1.0},
    {0.76, 0.32, 0.92},
}};

QColor rgb(double r, double g, double b) {
  return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

double frac(double v) { return v - std::floor(v); }

}  // namespace

Confetti::Confetti(std::string_view bundleID, std::optional<int> count, std::optional<double> size) {
  const int n = count ? std::clamp(*count, minCount, maxCount) : defaultCount;
  // A size that is not a number fails both comparisons of clamp; it is read as the least.
  const double s = !size ? 1.0 : std::isnan(*size) ? minSize : std::clamp(*size, minSize, maxSize);
  for (const auto& c : foilColours) {
    // Mixes the colour towards black (0) or white (1) by the fraction f: 0.69 towards 1 by 0.72
    // gives 0.69 + 0.31 * 0.72, about 0.913.
    const auto toward = [&](double target, double f) {
      return rgb(c[0] + (target - c[0]) * f, c[1] + (target - c[1]) * f, c[2] + (target - c[2]) * f);
    };
    foils_.push_back(
        {{0, toward(0, 0.48)}, {0.38, rgb(c[0], c[1], c[2])}, {0.57, toward(1, 0.72)}, {1, rgb(c[0], c[1], c[2])}});
  }
  DecorationRandom random(appSeed(bundleID));
  const double ux = random.nextHalfOpen();
  const double uy = random.nextHalfOpen();
  constexpr double tau = 2 * std::numbers::pi;
  for (int i = 0; i < n; ++i) {
    // Five numbers are drawn per piece, in this order. Changing the order or number of draws would
    // rearrange an app's confetti, while a higher count only adds pieces after the same first
    // ones.
    const double j = random.nextHalfOpen(), a = random.nextHalfOpen(), l = random.nextHalfOpen(),
                 w = random.nextHalfOpen(), t = random.nextHalfOpen();
    Piece piece;
    piece.center = {frac(ux + 0.618034 * i) * 84 + 8, frac(uy + 0.414214 * i + 0.12 * j) * 84 + 8};
    piece.angle = tau * a;
    piece.length = (3.3 + 3.8 * l) * s;
    piece.width = (1.5 + 1.6 * w) * s;
    piece.twist = tau * t;
    piece.foil = i % 5;
    const double r = std::hypot(piece.length / 2, piece.width);
    // A square of this radius needs no knowledge of the angle. The first union is with a null
    // rectangle, which Qt ignores, so the origin is not pulled in.
    bounds_ |= QRectF(piece.center.x() - r, piece.center.y() - r, 2 * r, 2 * r);
    pieces_.push_back(piece);
  }
}

void Confetti::draw(QPainter& painter, double elapsed) const {
  const double e = elapsed;
  painter.save();
  // The pieces stay within the unit square; a clip that cuts nothing would only keep the
  // layer below from being blended directly.
  const QRectF square = painter.combinedTransform().mapRect(QRectF(0, 0, 100, 100));
  if (!square.contains(QRectF(QPointF(0, 0), QSizeF(painter.device()->width(), painter.device()->height()))))
    painter.setClipRect(QRectF(0, 0, 100, 100), Qt::IntersectClip);
  const DropShadow shadow{{0.25, -0.5}, 0.5, QColor::fromRgbF(0, 0, 0, 0.42f)};
  struct Placed {
    QPainterPath path;
    QTransform place;
    double h = 0, v = 0;
    int foil = 0;
  };
  // All shapes are worked out before painting because the shadow layer needs their joint reach
  // first.
  std::vector<Placed> placed;
  placed.reserve(pieces_.size());
  QRectF reach;
  for (const Piece& piece : pieces_) {
    const double sT = std::sin(piece.twist), cT = std::cos(piece.twist);
    const double spin = (2.7 + 0.7 * cT) * e;
    const double x = piece.center.x() + 3.5 * (std::sin(1.8 * e + piece.twist) - sT);
    const double L = piece.length + piece.width;
    // The height wraps from -L to L + 100, so a piece is out of sight when it jumps back to the
    // top. With L = 8, centre 50, sT = 0 and e = 2, fmod(64 + 58, 116) is 6 and y is 102.
    const double y = (L + 100) - std::fmod((32 + 9 * sT) * e + (L + 100 - piece.center.y()), 2 * L + 100);
    const double rotation = piece.angle + sT * spin;
    const double h = piece.length / 2;
    const double c = std::cos(spin + piece.twist);
    // Half the visible width stays between 0.14 and 0.76 of the full width, so a piece seen
    // edge-on never vanishes.
    const double v = (0.14 + 0.62 * std::abs(c)) * piece.width;
    const double b = c * v;
    Placed p{.h = h, .v = v, .foil = piece.foil};
    p.path.moveTo(-h, -v);
    p.path.quadTo(0, 2 * b - v, h, b - v);
    p.path.lineTo(h, b + v);
    p.path.quadTo(0, 2 * b + v, -h, v);
    p.path.closeSubpath();
    // Qt applies the later call first: the piece turns about its own centre, then moves.
    p.place.translate(x, y);
    p.place.rotateRadians(rotation);
    reach |= QRectF(x - L, y - L, 2 * L, 2 * L);
    placed.push_back(std::move(p));
  }
  // One layer and one blur for every piece: the pieces are thin and seldom overlap, so
  // shadows falling on earlier pieces are not missed.
  paintWithShadow(painter, shadow, reach, [&](QPainter& p) {
    for (const Placed& piece : placed) {
      p.save();
      // The true combines this with the painter's unit-space mapping instead of replacing it.
      p.setTransform(piece.place, true);
      // The foil is clipped to the piece; on a patch of its own the clip stays small.
      paintInPatch(p, piece.path.boundingRect(), [&](QPainter& patch) {
        patch.fillPath(piece.path, darkGrey());
        QLinearGradient foil(-piece.h, -piece.v, piece.h, piece.v);
        foil.setStops(foils_[static_cast<std::size_t>(piece.foil)]);
        patch.setClipPath(piece.path);
        patch.fillRect(piece.path.boundingRect(), foil);
      });
      p.restore();
    }
  });
  painter.restore();
}

bool Confetti::contains(QPointF point, double tolerance) const {
  // Each piece counts as a circle of half its length plus the tolerance: length 6 and tolerance 1
  // reach 4 units.
  return std::any_of(pieces_.begin(), pieces_.end(), [&](const Piece& piece) {
    return std::hypot(point.x() - piece.center.x(), point.y() - piece.center.y()) <= piece.length * 0.5 + tolerance;
  });
}

}  // namespace kd
