/*
 * Turns the settings, the app's identifier and the icon picture into a finished wire. A seeded
 * generator supplies the values that place one design's control points against the edges of the
 * silhouette. The design is written for one side, flipped point by point if the cord is mirrored,
 * and fed curve by curve to a LightSpanBuilder. The spans, lamps, handles, phase and masks kept at
 * the end are what drawing and the wire queries read afterwards.
 */
#include "decorations/render/LightCord.h"

#include "decorations/render/DecorationMaterial.h"
#include "decorations/render/Silhouette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kd {
namespace {

// A setting read from a file, held in its range; a value that is not a number reads as
// the default.
double setting(std::optional<double> v, double fallback, double low, double high) {
  // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back.
  // An infinity is clamped to the nearer bound.
  if (!v || std::isnan(*v)) return fallback;
  return std::clamp(*v, low, high);
}

// The corner design hangs on the right as written and the others count as left, so the same chosen
// side flips one and not the other. Without a chosen side, the edges design stays as written and
// the rest follow `randomSide`.
bool isMirrored(const DressUp& settings, bool randomSide) {
  const bool corner = settings.drape == LightDrape::corner;
  switch (settings.hangingSide.value_or(HangingSide::automatic)) {
    case HangingSide::left:
      return corner;
    case HangingSide::right:
      return !corner;
    case HangingSide::automatic:
      break;
  }
  return settings.drape == LightDrape::edges ? false : randomSide;
}

}  // namespace

LightCord::LightCord(const DressUp& settings, std::string_view bundleID, const QImage& base, bool studioWrap,
                     const DecorationMaterials& materials)
    : materials_(&materials) {
  DecorationRandom random((settings.hanging * 2654435761u) ^ appSeed(bundleID));
  std::array<double, 16> q{};
  std::uint32_t s10 = 0;
  // All values are drawn before a design is chosen, so an index means the same draw in every
  // design. Adding, dropping or reordering a draw would rehang the lights of every app. q[0] stays
  // unused, and the state after the tenth draw seeds the bulbs.
  for (std::size_t n = 1; n < q.size(); ++n) {
    q[n] = random.nextClosed();
    if (n == 10) s10 = random.state();
  }
  mirrored_ = !studioWrap && isMirrored(settings, q[1] < 0.5);
  const Silhouette silhouette(base, mirrored_);
  const auto m = [&](double x) { return mirrored_ ? 100 - x : x; };
  const auto top = [&](double x) { return silhouette.top(x); };
  const auto bottom = [&](double x) { return silhouette.bottom(x); };
  const auto right = [&](double y) { return silhouette.right(y); };
  const auto left = [&](double y) { return silhouette.left(y); };

  bulbScale_ = setting(settings.bulbSize, 1, 0.45, 1.95);
  const double spacing = setting(settings.bulbSpacing, 1, 0.4, 2.5);
  // `isExposed` refers to the local silhouette, which is declared before the builder and therefore
  // outlives it. At normal spacing bulbs are 10.5 to 12.5 units apart.
  LightSpanBuilder::Setup setup{
      .slack = setting(settings.slack, 0.5, 0, 1),
      .bulbScale = bulbScale_,
      .bulbStep = (10.5 + 2 * q[9]) * spacing,
      .firstBulb = (5 + 4 * q[8]) * spacing,
      .firstIndex = static_cast<int>(8 * q[10]),
      .bulbSeed = s10,
      .isExposed = [&silhouette](QPointF p) { return silhouette.isExposed(p); },
  };

  // One cubic curve, starting where the previous one ended; only its two control points and its
  // end are stored.
  struct Piece {
    QPointF c1, c2, end;
    bool behind, adjustable;
  };
  QPointF start;
  std::vector<Piece> pieces;
  constexpr bool front = false, behind = true, adj = true, fixed = false;
  const LightDrape drape = settings.drape.value_or(LightDrape::single);
  if (studioWrap) {
    start = {37, 91};
    pieces = {{{31, 83}, {17, 75}, {10, 68}, front, fixed},
              {{4, 64}, {81, 64}, {90, 39}, behind, fixed},
              {{91, 30}, {74, 16}, {62, 11}, front, fixed},
              {{58, 9}, {57, 12}, {61, 14}, behind, fixed}};
    // Each design takes its phase, 0 … 9, from a draw that neither its layout nor the bulbs use;
    // hence the different indices in the branches.
    phase_ = 9 * q[11];
  } else if (drape == LightDrape::single) {
    // `a` and `b` are the heights of the two wraps on the right edge, `b` lying 14 to 27 below
    // `a`. With every value at 0.5, cy = 32, x = 31, a = 67 and b = 67 − 14 − 6.5 = 46.5.
    const double cy = 17 + 30 * q[2], x = 14 + 34 * q[3], a = 57 + 20 * q[4], b = a - 14 - 13 * q[5], d = 8 + 19 * q[6],
                 g = 3 + 3 * q[7];
    const double t = top(cy + 2) - 2, bt = bottom(x) + 1, h = std::min(right(a) + g, 98.0),
                 gg = std::min(right(b) + g, 98.0), p = std::min(top(cy) + 2, 98.0);
    start = {cy - 3, p};
    pieces = {{{cy - 1, p + 1}, {cy + 1, t + 2}, {cy + 2, t}, front, fixed},
              {{cy + 12, t - d - 14}, {h - 4, a - d}, {h, a}, front, adj},
              {{h + 1, a + 6}, {right(a) - 12, a + 5}, {right(a) - 11, a - 2}, behind, fixed},
              {{right(b) - 12, b + 3}, {gg + 1, b + 10}, {gg, b}, behind, fixed},
              {{gg - 1, b - 14}, {x - 9, bt + 16}, {x, bt}, front, adj},
              {{x + 2, bt - 4}, {x + 7, bt - 4}, {x + 8, bt + 3}, behind, fixed}};
    phase_ = 9 * q[11];
  } else if (drape == LightDrape::edges) {
    const double f = std::max(100 - right(72), 5.0), r = std::min(right(30), 95.0);
    start = {39, top(39) - 1};
    pieces = {{{29, top(29) - 2}, {f + 3, 78}, {f, 67}, front, adj},
              {{f + 5, 64}, {r - 4, 47}, {r, 35}, behind, fixed},
              {{r, 27}, {78, 14}, {63, bottom(63) + 1}, front, adj},
              {{60, 10}, {61, 14}, {64, 16}, behind, fixed}};
    phase_ = 9 * q[11];
  } else if (drape == LightDrape::double_) {
    const double y0 = 78 + 5 * q[11], drop = 23 + 4 * q[12], l0 = left(y0);
    start = {l0 + 10, y0 + 4};
    pieces.push_back({{l0 + 5, y0 + 8}, {std::max(l0 - 4, 3.0), y0 + 5}, {std::max(l0 - 3, 4.0), y0}, behind, fixed});
    // Each round crosses in front while falling 0.65 of `drop`, then returns behind for the rest.
    // With y0 = 80 and drop = 25 the heights run 80, 63.75, 55 and then 55, 38.75, 30, which is
    // where the tail at `yf` takes over.
    for (int i = 0; i < 2; ++i) {
      const double yt = y0 - i * drop, ym = yt - 0.65 * drop, yb = yt - drop;
      const double a = std::max(left(yt) - 3, 4.0), z = std::min(right(ym) + 3, 96.0), b = std::max(left(yb) - 3, 4.0);
      pieces.push_back({{a + 5, yt - 14}, {z - 9, ym - 11}, {z, ym}, front, adj});
      pieces.push_back({{z + 4, ym + 12}, {b - 5, yb + 13}, {b, yb}, behind, fixed});
    }
    const double yf = y0 - 2 * drop, e = left(yf) - 3, w = 30 + 10 * q[13];
    pieces.push_back({{e >= 4 ? e + 1 : 5, yf - 10}, {w - 7, yf - 15}, {w, yf - 16}, front, fixed});
    phase_ = 9 * q[14];
  } else {
    // `y1` is kept at least 8 below the top edge at `x0`, so the front curve still has room to
    // fall on a low icon.
    const double x0 = 61 + 9 * q[11], tp = top(x0), y1 = std::min(74 + 6 * q[12], tp - 8), v = 17 + 6 * q[13];
    const double r1 = std::min(right(y1) + 1, 95.0), y2 = y1 - 26 - 8 * q[14], r2 = std::min(right(y2) + 2, 95.0);
    start = {x0 - 3, tp - 3};
    pieces = {{{x0 - 3, tp + 4}, {x0 + 1, tp + 4}, {x0 + 1, tp}, behind, fixed},
              {{x0 + 2, tp - 1.9 * v}, {r1 - 4, y1 - v}, {r1, y1}, front, adj},
              {{std::min(r1 + 3, 96.0), y1 + 6}, {r1 - 4, y1 + 5}, {r1 - 2, y1 + 1}, behind, fixed},
              {{std::min(r1 + 3, 96.0) + 1, y1 - 5}, {r2 - 5, y2 + 8}, {r2, y2}, front, fixed}};
    phase_ = 9 * q[15];
  }

  const auto real = [&](QPointF p) { return QPointF(m(p.x()), p.y()); };
  LightSpanBuilder builder(settings, std::move(setup), real(start));
  for (const Piece& piece : pieces)
    builder.curve(real(piece.c1), real(piece.c2), real(piece.end), piece.behind, piece.adjustable);
  wire_ = builder.take();

  // Removed points are dropped from this list only; `wire_.points` still holds them.
  for (const auto& [id, position] : wire_.points) {
    if (!settings.removedPoints || !settings.removedPoints->contains(id)) wirePoints_.push_back({id, position});
  }
  palette_ = settings.palette;
  pattern_ = settings.lightPattern.value_or(LightPattern::twinkle);
  centerX_ = silhouette.centerX();
  surface_ = QImage(100, 100, QImage::Format_Grayscale8);
  outside_ = QImage(100, 100, QImage::Format_Grayscale8);
  // The two masks add up to 255 at every pixel, so a half covered edge pixel of 128 gives 127
  // outside.
  for (int r = 0; r < 100; ++r) {
    uchar* in = surface_.scanLine(r);
    uchar* out = outside_.scanLine(r);
    for (int c = 0; c < 100; ++c) {
      in[c] = silhouette.coverage(c, r);
      out[c] = static_cast<uchar>(255 - in[c]);
    }
  }
}

}  // namespace kd
