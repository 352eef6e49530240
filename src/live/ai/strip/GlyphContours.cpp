/*
 * Turns an icon into closed point lists by marching squares. Each square of four neighbouring
 * brightness values adds up to two segments, and segments that share a grid edge are chained into
 * outlines. glyphContours filters these by position and size and resamples what is left. The rim
 * does not depend on a picture; it comes from a formula.
 */
#include "live/ai/strip/GlyphContours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kd {

namespace {

constexpr int kWorkingSide = 512;
constexpr std::size_t kMaxContours = 7;

// The brightness over black of every pixel, with a ring of zeros around the picture so that
// every iso-line closes.
struct Field {
  int width = 0, height = 0;  // of the picture; the field is two larger on each axis
  std::vector<float> values;

  float at(int i, int j) const {  // i, j from −1 to width, height
    return values[static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(width + 2) +
                  static_cast<std::size_t>(i + 1)];
  }
};

Field brightness(const QImage& image) {
  // Premultiplied channels are already scaled by alpha, so a transparent pixel counts as black
  // whatever its colour.
  QImage working = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Shrinking keeps the proportions, 1024 × 512 becoming 512 × 256; smaller pictures are not
  // enlarged.
  if (std::max(working.width(), working.height()) > kWorkingSide) {
    working = working.scaled(kWorkingSide, kWorkingSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  Field field{working.width(), working.height(), {}};
  field.values.assign(static_cast<std::size_t>(field.width + 2) * static_cast<std::size_t>(field.height + 2), 0.0f);
  for (int j = 0; j < field.height; ++j) {
    const auto* row = reinterpret_cast<const QRgb*>(working.constScanLine(j));
    // Starts one row down and one value in, which leaves the surrounding ring at zero.
    float* out = field.values.data() + static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(field.width + 2) + 1;
    for (int i = 0; i < field.width; ++i) {
      out[i] = (0.2126f * static_cast<float>(qRed(row[i])) + 0.7152f * static_cast<float>(qGreen(row[i])) +
                0.0722f * static_cast<float>(qBlue(row[i]))) /
               255.0f;
    }
  }
  return field;
}

enum Edge { top, right, bottom, left };

}  // namespace

std::vector<Contour> traceOutlines(const QImage& image) {
  if (image.isNull()) return {};
  const Field field = brightness(image);
  const int gw = field.width + 2, gh = field.height + 2;  // grid points, −1 … width
  // An edge crossing is keyed by its edge: horizontal edges first, then vertical ones.
  const auto horizontal = [gw](int i, int j) { return (j + 1) * gw + (i + 1); };
  // Without the offset gw * gh, the horizontal and the vertical edge starting at the same grid
  // point would share a key.
  const auto vertical = [gw, gh](int i, int j) { return gw * gh + (j + 1) * gw + (i + 1); };
  const auto inside = [&field](int i, int j) { return field.at(i, j) >= 0.5f; };

  std::vector<QPointF> points(static_cast<std::size_t>(2 * gw * gh));
  std::vector<std::array<int, 2>> ends;                                          // per segment
  // An edge without a crossing keeps −1 twice; a crossed one gets one segment from each of the two
  // squares beside it.
  std::vector<std::array<int, 2>> bySegment(points.size(), std::array{-1, -1});  // per crossing
  // Interpolates where the brightness reaches one half. One end must be inside and the other not,
  // since equal values would divide by zero. Adding 0.5 puts values at pixel centres, and y is
  // flipped to point up. With 0 at i = −1 and 1 at i = 0, t is 0.5 and x is 0, the picture's
  // border.
  const auto crossing = [&](int i0, int j0, int i1, int j1) {
    const float v0 = field.at(i0, j0), v1 = field.at(i1, j1);
    const double t = (0.5 - v0) / static_cast<double>(v1 - v0);
    return QPointF((i0 + t * (i1 - i0) + 0.5) / field.width, 1 - (j0 + t * (j1 - j0) + 0.5) / field.height);
  };

  for (int j = -1; j < field.height; ++j) {
    for (int i = -1; i < field.width; ++i) {
      // One bit per corner, clockwise from the top left: 8, 4, 2, 1. Only the top left inside
      // gives 8, cut off by a segment from top to left.
      const int code = (inside(i, j) ? 8 : 0) | (inside(i + 1, j) ? 4 : 0) | (inside(i + 1, j + 1) ? 2 : 0) |
                       (inside(i, j + 1) ? 1 : 0);
      if (code == 0 || code == 15) continue;
      // Same order as Edge, whose values index this array.
      const std::array<int, 4> keys{horizontal(i, j), vertical(i + 1, j), horizontal(i, j + 1), vertical(i, j)};
      const auto add = [&](Edge a, Edge b) {
        const int segment = static_cast<int>(ends.size());
        ends.push_back({keys[a], keys[b]});
        for (const int key : {keys[a], keys[b]}) {
          auto& owners = bySegment[static_cast<std::size_t>(key)];
          (owners[0] < 0 ? owners[0] : owners[1]) = segment;
        }
      };
      // Settles codes 5 and 10, where opposite corners are inside: a bright mean joins them, a
      // dark one separates them. Clockwise values 1, 0, 1, 0.2 have the mean 0.55 and join.
      const bool centre =
          (field.at(i, j) + field.at(i + 1, j) + field.at(i + 1, j + 1) + field.at(i, j + 1)) / 4 >= 0.5f;
      switch (code) {
        case 1:
        case 14:
          add(left, bottom);
          break;
        case 2:
        case 13:
          add(bottom, right);
          break;
        case 3:
        case 12:
          add(left, right);
          break;
        case 4:
        case 11:
          add(top, right);
          break;
        case 6:
        case 9:
          add(top, bottom);
          break;
        case 7:
        case 8:
          add(top, left);
          break;
        case 5:
          if (centre) {
            add(top, left);
            add(bottom, right);
          } else {
            add(top, right);
            add(left, bottom);
          }
          break;
        case 10:
          if (centre) {
            add(top, right);
            add(left, bottom);
          } else {
            add(top, left);
            add(bottom, right);
          }
          break;
        default:
          break;
      }
      const auto place = [&](Edge edge, int i0, int j0, int i1, int j1) {
        if (inside(i0, j0) != inside(i1, j1)) points[static_cast<std::size_t>(keys[edge])] = crossing(i0, j0, i1, j1);
      };
      place(top, i, j, i + 1, j);
      place(right, i + 1, j, i + 1, j + 1);
      place(bottom, i, j + 1, i + 1, j + 1);
      place(left, i, j, i, j + 1);
    }
  }

  // Every crossing joins exactly two segments, so following them closes each outline.
  std::vector<Contour> outlines;
  std::vector<bool> used(ends.size(), false);
  for (std::size_t first = 0; first < ends.size(); ++first) {
    if (used[first]) continue;
    Contour outline;
    int segment = static_cast<int>(first);
    int key = ends[first][0];
    // Leaves each segment by its other end and goes on to the neighbouring square's segment, until
    // it is back at the first, already used one. Each segment adds only its entry point, so the
    // start is not repeated.
    while (segment >= 0 && !used[static_cast<std::size_t>(segment)]) {
      used[static_cast<std::size_t>(segment)] = true;
      outline.push_back(points[static_cast<std::size_t>(key)]);
      const auto& e = ends[static_cast<std::size_t>(segment)];
      key = e[0] == key ? e[1] : e[0];
      const auto& owners = bySegment[static_cast<std::size_t>(key)];
      segment = owners[0] == segment ? owners[1] : owners[0];
    }
    outlines.push_back(std::move(outline));
  }
  return outlines;
}

Contour resampled(const Contour& outline) {
  Contour out;
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF a = outline[i], b = outline[(i + 1) % n];
    const double d = std::hypot(b.x() - a.x(), b.y() - a.y());
    const int m = std::max(1, static_cast<int>(256 * d));
    for (int k = 0; k < m; ++k) out.push_back(a + (b - a) * (static_cast<double>(k) / m));
  }
  return out;
}

std::vector<Contour> glyphContours(const QImage& base) {
  std::vector<Contour> kept;
  for (const Contour& outline : traceOutlines(base)) {
    if (outline.empty()) continue;
    // Reversed limits, replaced by the first point because coordinates lie between 0 and 1.
    double minX = 1, minY = 1, maxX = 0, maxY = 0;
    for (const QPointF& p : outline) {
      minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
    const bool middle = minX > 0.12 && minY > 0.12 && maxX < 0.88 && maxY < 0.88;
    if (middle && std::max(maxX - minX, maxY - minY) > 0.05) kept.push_back(resampled(outline));
  }
  // Compares point counts, not areas. The sort must come before the cut to seven, which drops from
  // the end.
  std::stable_sort(kept.begin(), kept.end(), [](const Contour& a, const Contour& b) { return a.size() > b.size(); });
  if (kept.size() > kMaxContours) kept.resize(kMaxContours);
  return kept;
}

const Contour& thinkingRim() {
  static const Contour rim = [] {
    Contour points;
    // The exponent below 1 pushes a circle out towards the corners: at 45° the offset is about
    // 0.333 instead of 0.272. The sign is applied separately because pow gives NaN for a negative
    // base with a fractional exponent.
    const auto shaped = [](double c) { return 0.385 * (c > 0 ? 1 : c < 0 ? -1 : 0) * std::pow(std::abs(c), 0.42); };
    for (int j = 0; j < 480; ++j) {
      const double theta = 2 * std::numbers::pi * j / 480;
      points.emplace_back(0.5 + shaped(std::cos(theta)), 0.5 + shaped(std::sin(theta)));
    }
    return points;
  }();
  return rim;
}

}  // namespace kd
