/*
 * Turns phase p of a cycle into one frame's pixels, using tables that makeStripTables builds once
 * per strip. mixLight takes the base image row by row, gets a strength for each pixel from
 * rowStrengths and blends the tint in by that amount. drawMarks then paints trails or dots over
 * the result with a QPainter. mixesLight and drawsMarks gate the two passes, and no animation
 * passes both gates. Both passes take the tables as const and keep nothing between calls, so
 * frames can be made in any order.
 */
#include "live/ai/strip/ThinkingPasses.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace kd {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
// Both the radius of the spot and that of the circle its centre runs on, so the spot's rim passes
// through the middle of the icon at each phase.
constexpr double kSpotRadius = 0.22265625;

// Unlike fmod this wraps negative values upward: frac(-0.25) is 0.75. Trails reaching back before
// phase 0 rely on that.
double frac(double v) { return v - std::floor(v); }

// The light mix's strength for each pixel of row r at phase p.
void rowStrengths(const StripTables& t, int r, double p, float* out) {
  const int s = t.side;
  const double y = (r + 0.5) / s;
  const float* a =
      t.offsets.empty() ? nullptr : t.offsets.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s);
  switch (t.animation) {
    case ThinkingAnimation::sweep: {
      // The Gaussian along the row by its recurrence: exp once per row, not per pixel.
      const double step = 1 / (0.12 * s);
      // The band's centre is at x = 1.75p − 0.23 − 0.23y, so it leans with the row. It lies left
      // of the frame at p = 0 and right of it at p = 1, which hides the jump when the cycle
      // restarts.
      const double u0 = (0.5 / s + 0.23 * y + 0.23 - 1.75 * p) / 0.12;
      double g = std::exp(-u0 * u0);
      // With u growing by step per pixel, exp(-u²) changes by exp(-2·u·step − step²), and that
      // ratio itself shrinks by the constant exp(-2·step²). Update g before ratio, or the curve
      // shifts by a pixel.
      double ratio = std::exp(-2 * u0 * step - step * step);
      const double decay = std::exp(-2 * step * step);
      for (int x = 0; x < s; ++x) {
        out[x] = static_cast<float>(0.94 * g);
        g *= ratio;
        ratio *= decay;
      }
      return;
    }
    case ThinkingAnimation::tide: {
      // x plays no part, so one value fills the row. Crests lie where 0.78y + p is whole and climb
      // as p grows.
      const double c = 0.5 + 0.5 * std::cos(kTau * (0.78 * y + p));
      std::fill(out, out + s, static_cast<float>(0.65 * c * c));
      return;
    }
    case ThinkingAnimation::radar:
      // Brightest where the pixel's angle equals p, fading behind it. For a = 1.375 and p = 0.4,
      // frac(-0.975) is 0.025 and the strength 0.92·exp(-0.225) = 0.7346.
      for (int x = 0; x < s; ++x) out[x] = static_cast<float>(0.92 * std::exp(-9 * frac(p - a[x])));
      return;
    case ThinkingAnimation::ripple:
      for (int x = 0; x < s; ++x) {
        const double c = 0.5 + 0.5 * std::cos(kTau * (a[x] - p));
        const double c2 = c * c, c4 = c2 * c2;
        // The ninth power of c narrows the cosine's broad waves into thin rings, which move
        // outward as p grows.
        out[x] = static_cast<float>(0.78 * c4 * c4 * c);
      }
      return;
    case ThinkingAnimation::continuous: {
      const double cx = 0.5 + kSpotRadius * std::cos(kTau * p), cy = 0.5 + kSpotRadius * std::sin(kTau * p);
      const std::uint8_t* m = t.edgeMask.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s);
      for (int x = 0; x < s; ++x) {
        if (m[x] == 0) {
          out[x] = 0;
          continue;
        }
        // q is 1 at the spot's centre and 0 from its rim outward; q²(3 − 2q) flattens both ends so
        // no edge shows. The mask then confines the spot to the stroked outlines.
        const double q = std::max(0.0, 1 - std::hypot((x + 0.5) / s - cx, y - cy) / kSpotRadius);
        out[x] = static_cast<float>(m[x] / 255.0 * q * q * (3 - 2 * q));
      }
      return;
    }
    default:
      std::fill(out, out + s, 0.0f);
  }
}

// Clamping first keeps an overshoot from spilling into the neighbouring channel once the byte is
// shifted into a word.
std::uint32_t truncatedByte(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)); }

// The point v laps along the closed path, in pixels. Each edge takes an equal share of a lap
// whatever its length: with 4 points, v = 0.3125 gives u = 1.25, a quarter of the way from point 1
// to point 2. Requires a path with at least one point.
QPointF pathPoint(const Contour& path, double v, int side) {
  const auto n = static_cast<double>(path.size());
  const double u = frac(v) * n;
  // frac can round up to 1 for a tiny negative v, making u equal n; fmod brings the index back to
  // 0.
  const auto i = static_cast<std::size_t>(std::fmod(std::floor(u), n));
  const std::size_t j = (i + 1) % path.size();
  return (path[i] + (path[j] - path[i]) * frac(u)) * side;
}

QColor markColour(const AnimationTint& tint, QPointF at, int side, double alpha) {
  // Marks are placed with y up while the tint counts y from the top, hence the flip.
  const auto [r, g, b] = tint.components(at.x() / side, 1 - at.y() / side);
  return QColor::fromRgbF(static_cast<float>(std::clamp(r, 0.0, 1.0)), static_cast<float>(std::clamp(g, 0.0, 1.0)),
                          static_cast<float>(std::clamp(b, 0.0, 1.0)), static_cast<float>(alpha));
}

// The antialiased coverage of the outlines as one byte per pixel, top row first, in the order
// rowStrengths reads it.
std::vector<std::uint8_t> strokedMask(const std::vector<Contour>& contours, int side) {
  QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    // The painter's scope ends before the rows are read, so its drawing is finished by then.
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, side);
    painter.scale(side, -side);  // the contours' unit square, y up
    // The width is in unit-square terms and scales with the frame: 2.7 pixels at side 144, 9.6 at
    // 512.
    QPen pen(Qt::white, 4.8 / 256);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    for (const Contour& contour : contours) {
      QPainterPath path;
      path.addPolygon(QPolygonF(QList<QPointF>(contour.begin(), contour.end())));
      path.closeSubpath();
      painter.drawPath(path);
    }
  }
  std::vector<std::uint8_t> values(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (int r = 0; r < side; ++r) {
    const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(r));
    for (int x = 0; x < side; ++x)
      values[static_cast<std::size_t>(r) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(qAlpha(row[x]));
  }
  return values;
}

}  // namespace

bool StripTables::mixesLight() const {
  switch (animation) {
    case ThinkingAnimation::sweep:
    case ThinkingAnimation::tide:
    case ThinkingAnimation::radar:
    case ThinkingAnimation::ripple:
      return true;
    case ThinkingAnimation::continuous:
      // Without a mask rowStrengths would index an empty vector, so this test must stay ahead of
      // it.
      return !edgeMask.empty();
    default:
      return false;
  }
}

bool StripTables::drawsMarks() const {
  return (animation == ThinkingAnimation::tracer && !contours.empty()) || animation == ThinkingAnimation::orbit;
}

StripTables makeStripTables(ThinkingAnimation animation, const AnimationTint& tint, int side,
                            std::vector<Contour> contours) {
  StripTables t{.side = side, .animation = animation, .tint = tint, .contours = std::move(contours)};
  const auto n = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  // Pixel centres from a row-major index: at side 8, index 42 is row 5, column 2, giving (0.3125,
  // 0.6875).
  const auto position = [side](std::size_t i) {
    const auto width = static_cast<std::size_t>(side);
    const std::size_t row = i / width, column = i % width;
    return std::pair{(static_cast<double>(column) + 0.5) / side, (static_cast<double>(row) + 0.5) / side};
  };
  if (animation == ThinkingAnimation::radar || animation == ThinkingAnimation::ripple) {
    t.offsets.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto [x, y] = position(i);
      // Radar stores the angle in turns, from 0.5 to 1.5, the extra whole turn dropping out in
      // frac. Ripple stores 2.5 times the distance from the centre, so its rings are 0.4 of a side
      // apart.
      t.offsets[i] = static_cast<float>(animation == ThinkingAnimation::radar ? std::atan2(y - 0.5, x - 0.5) / kTau + 1
                                                                              : 2.5 * std::hypot(x - 0.5, y - 0.5));
    }
  }
  const auto [start, end] = tint.colors();
  const float s3[3] = {start.redF(), start.greenF(), start.blueF()};
  if (!tint.end) {
    // Three floats in all are the sign of a solid tint, both for tintAt and for the blur of the
    // tracer's light.
    t.tints.assign(s3, s3 + 3);
  } else {
    const float e3[3] = {end.redF(), end.greenF(), end.blueF()};
    const GradientDirection direction = tint.direction();
    t.tints.resize(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto [x, y] = position(i);
      const double along = direction == GradientDirection::across ? x
                           : direction == GradientDirection::down ? y
                                                                  : (x + y) / 2;
      for (int c = 0; c < 3; ++c)
        t.tints[3 * i + static_cast<std::size_t>(c)] = static_cast<float>(s3[c] + along * (e3[c] - s3[c]));
    }
  }
  // Tests t.contours because the parameter was moved from above.
  if (animation == ThinkingAnimation::continuous && !t.contours.empty()) t.edgeMask = strokedMask(t.contours, side);
  return t;
}

void mixLight(const QImage& base, QImage& frame, const StripTables& tables, double p, QImage* tracerLight) {
  const int s = tables.side;
  assert(base.format() == QImage::Format_ARGB32_Premultiplied && frame.format() == base.format());
  assert(base.width() == s && base.height() == s && frame.size() == base.size());
  assert(!tracerLight || tracerLight->size() == base.size());
  // This path leaves tracerLight unwritten; the renderer passes one only when there is an edge
  // mask, and then the mix below runs.
  if (!tables.mixesLight()) {
    for (int r = 0; r < s; ++r) std::memcpy(frame.scanLine(r), base.constScanLine(r), static_cast<std::size_t>(s) * 4);
    return;
  }
  std::vector<float> strengths(static_cast<std::size_t>(s));
  for (int r = 0; r < s; ++r) {
    rowStrengths(tables, r, p, strengths.data());
    const auto* in = reinterpret_cast<const std::uint32_t*>(base.constScanLine(r));
    auto* out = reinterpret_cast<std::uint32_t*>(frame.scanLine(r));
    auto* light = tracerLight ? reinterpret_cast<std::uint32_t*>(tracerLight->scanLine(r)) : nullptr;
    for (int x = 0; x < s; ++x) {
      const float R = strengths[static_cast<std::size_t>(x)];
      const std::uint32_t pixel = in[x];
      // The light image may arrive uninitialised, so unlit pixels must be zeroed as well.
      if (R == 0) {
        out[x] = pixel;
        if (light) light[x] = 0;
        continue;
      }
      const float* t =
          tables.tintAt(static_cast<std::size_t>(r) * static_cast<std::size_t>(s) + static_cast<std::size_t>(x));
      const auto ba = static_cast<float>(pixel >> 24);
      // The base is premultiplied, so the tint is scaled by its alpha too and transparent pixels
      // stay empty. With R 0.2442, alpha 200 and red 100 under a tint red of 1: lit is 48.83, and
      // 48.83 + 75.58 truncates to 124.
      const float lit = ba * R, keep = 1 - R;
      const auto channel = [&](int shift, float tc) {
        return truncatedByte(tc * lit + static_cast<float>((pixel >> shift) & 0xff) * keep);
      };
      out[x] = (pixel & 0xff000000u) | channel(16, t[0]) << 16 | channel(8, t[1]) << 8 | channel(0, t[2]);
      if (light) {
        light[x] = truncatedByte(lit) << 24 | truncatedByte(t[0] * lit) << 16 | truncatedByte(t[1] * lit) << 8 |
                   truncatedByte(t[2] * lit);
      }
    }
  }
}

void drawMarks(QPainter& painter, const StripTables& tables, double p) {
  if (!tables.drawsMarks()) return;
  const int s = tables.side;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Source-atop leaves the frame's alpha alone, so marks appear on the icon and not around it.
  painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  if (tables.animation == ThinkingAnimation::tracer) {
    for (std::size_t l = 0; l < tables.contours.size(); ++l) {
      const Contour& path = tables.contours[l];
      for (int q = 0; q < 2; ++q) {
        // Two trails half a lap apart on each contour, with successive contours shifted by 0.13 of
        // a lap so that they don't run in step.
        const double head = p + 0.5 * q + 0.13 * static_cast<double>(l);
        // From the tail to the head, so the brightest, widest segment is drawn last.
        for (int j = 24; j >= 1; --j) {
          const QPointF from = pathPoint(path, head - 0.004 * j, s), to = pathPoint(path, head - 0.004 * (j - 1), s);
          // f rises from 1/24 at the tail to 1 at the head and sets both opacity and width; at
          // side 384 the pen grows from about 2.8 to 12.2 pixels. The 24 segments cover 0.096 of a
          // lap.
          const double f = 1 - (j - 1) / 24.0;
          QPen pen(markColour(tables.tint, to, s, f), (4.9 * f + 1.2) * s / 192);
          pen.setCapStyle(Qt::RoundCap);
          pen.setJoinStyle(Qt::RoundJoin);
          painter.setPen(pen);
          painter.drawLine(from, to);
        }
      }
    }
  } else {
    const Contour& rim = thinkingRim();
    painter.setPen(Qt::NoPen);
    for (int q = 0; q < 3; ++q) {
      const double head = p + q / 3.0;
      // Counts down so that the opaque head dot lands on top of its fading tail.
      for (int d = 17; d >= 0; --d) {
        // The added lap keeps the index from going negative: at p = 0 the last tail dot sits at
        // −0.085, which becomes 0.915 and index 439. Requires a rim of at least 480 points.
        const int index = static_cast<int>(480 * (head - 0.005 * d + 1)) % 480;
        const QPointF at = rim[static_cast<std::size_t>(index)] * s;
        const double radius = (d <= 4 ? 2.7 : 1.8) * s / 192;
        painter.setBrush(markColour(tables.tint, at, s, 1 - d / 18.0));
        painter.drawEllipse(at, radius, radius);
      }
    }
  }
  painter.restore();
}

}  // namespace kd
