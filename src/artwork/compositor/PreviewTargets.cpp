#include "artwork/compositor/PreviewTargets.h"

#include "artwork/compositor/Memo.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace kd {

namespace {

constexpr int kGrid = 258;          // the artwork's 256 pixels and a transparent border
constexpr int kInside = 96;         // alpha from which a pixel counts as inside
constexpr double kCrossing = 95.5;  // the alpha level at which the outline crosses an edge
constexpr int kEdgeCount = 2 * kGrid * kGrid;

// The canvas point of a pixel's centre: column C, memory row R from the top.
QPointF vertexPoint(int row, int column) { return {column - 0.5, 256.5 - row}; }

// Whether a y-up rectangle holds a point, its lower and left edges inside and its upper and
// right edges outside.
bool holds(const QRectF& rect, QPointF p) {
  return p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top() && p.y() < rect.bottom();
}

// Directed segments of a marching-squares cell, by which corners are inside (bit 8 top left,
// 4 top right, 2 bottom right, 1 bottom left), oriented so the inside lies to the left.
enum Edge : std::uint8_t { top, left, right, bottom, none };
struct Segments {
  Edge from1, to1, from2, to2;
};
constexpr std::array<Segments, 16> kSegments = {{
    {none, none, none, none},     // 0
    {bottom, left, none, none},   // BL
    {right, bottom, none, none},  // BR
    {right, left, none, none},    // BL BR
    {top, right, none, none},     // TR
    {top, right, bottom, left},   // TR BL: corners cut off apart
    {top, bottom, none, none},    // TR BR
    {top, left, none, none},      // TR BR BL
    {left, top, none, none},      // TL
    {bottom, top, none, none},    // TL BL
    {left, top, right, bottom},   // TL BR: corners cut off apart
    {right, top, none, none},     // TL BL BR
    {left, right, none, none},    // TL TR
    {bottom, right, none, none},  // TL TR BL
    {left, bottom, none, none},   // TL TR BR
    {none, none, none, none},     // all four
}};

struct Trace {
  std::vector<int> next = std::vector<int>(kEdgeCount, -1);
  std::vector<QPointF> point = std::vector<QPointF>(kEdgeCount);
  int links = 0;
};

double signedArea(const QPolygonF& loop) {
  double sum = 0;
  for (int i = 0; i < loop.size(); ++i) {
    const QPointF& a = loop[i];
    const QPointF& b = loop[(i + 1) % loop.size()];
    sum += a.x() * b.y() - b.x() * a.y();
  }
  return sum / 2;
}

// The outlines traced from a picture's alpha: every outline, and the outer ones that no
// hole holds.
struct Outlines {
  QPainterPath silhouette;
  QPainterPath perimeter;
};

Outlines traced(const QImage& image) {
  QImage bitmap(kGrid, kGrid, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::transparent);
  {
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(1, 1, 256, 256), image);
  }
  const auto alpha = [&bitmap](int row, int column) {
    return static_cast<int>(reinterpret_cast<const QRgb*>(bitmap.constScanLine(row))[column] >> 24);
  };

  Trace trace;
  for (int r = 1; r < kGrid; ++r) {
    for (int c = 1; c < kGrid; ++c) {
      const int tl = alpha(r - 1, c - 1), tr = alpha(r - 1, c), bl = alpha(r, c - 1), br = alpha(r, c);
      const int corners =
          (tl >= kInside ? 8 : 0) | (tr >= kInside ? 4 : 0) | (br >= kInside ? 2 : 0) | (bl >= kInside ? 1 : 0);
      const Segments& s = kSegments[static_cast<std::size_t>(corners)];
      if (s.from1 == none) continue;
      const int k = kGrid * (r - 1) + (c - 1);
      const auto id = [k](Edge e) {
        switch (e) {
          case top:
            return 2 * k;
          case left:
            return 2 * k + 1;
          case right:
            return 2 * k + 3;
          default:
            return 2 * k + 2 * kGrid;
        }
      };
      // Crossing along an edge: top and bottom from left to right, left and right downwards.
      const auto crossing = [&](Edge e) {
        // Corners as (row, column, alpha): the edge runs from a to b.
        struct Corner {
          int row, column, alpha;
        };
        const Corner cornerTL{r - 1, c - 1, tl}, cornerTR{r - 1, c, tr}, cornerBL{r, c - 1, bl}, cornerBR{r, c, br};
        const auto [a, b] = e == top     ? std::pair{cornerTL, cornerTR}
                            : e == left  ? std::pair{cornerTL, cornerBL}
                            : e == right ? std::pair{cornerTR, cornerBR}
                                         : std::pair{cornerBL, cornerBR};
        const double t = (kCrossing - a.alpha) / (b.alpha - a.alpha);
        const QPointF from = vertexPoint(a.row, a.column);
        return from + (vertexPoint(b.row, b.column) - from) * t;
      };
      const auto link = [&](Edge from, Edge to) {
        const int e = id(from);
        trace.next[static_cast<std::size_t>(e)] = id(to);
        trace.point[static_cast<std::size_t>(e)] = crossing(from);
        ++trace.links;
      };
      link(s.from1, s.to1);
      if (s.from2 != none) link(s.from2, s.to2);
    }
  }

  std::vector<QPolygonF> outers, holes;
  int cursor = 0;
  while (trace.links > 0) {
    while (trace.next[static_cast<std::size_t>(cursor)] < 0) ++cursor;
    const int start = cursor;
    QPolygonF loop{trace.point[static_cast<std::size_t>(start)]};
    int current = start;
    while (true) {
      const int following = trace.next[static_cast<std::size_t>(current)];
      if (following < 0) break;  // an open end stops the loop where it stands
      trace.next[static_cast<std::size_t>(current)] = -1;
      --trace.links;
      if (following == start) break;
      loop << trace.point[static_cast<std::size_t>(following)];
      current = following;
    }
    (signedArea(loop) > 0 ? outers : holes).push_back(loop);
  }

  QPainterPath silhouette, perimeter;
  silhouette.setFillRule(Qt::WindingFill);
  perimeter.setFillRule(Qt::WindingFill);
  for (const auto* loops : {&outers, &holes}) {
    for (const QPolygonF& loop : *loops) {
      silhouette.addPolygon(loop);
      silhouette.closeSubpath();
    }
  }
  for (const QPolygonF& outer : outers) {
    const bool island = std::any_of(holes.begin(), holes.end(), [&](const QPolygonF& hole) {
      return hole.containsPoint(outer.first(), Qt::WindingFill);
    });
    if (island) continue;
    perimeter.addPolygon(outer);
    perimeter.closeSubpath();
  }
  return {silhouette, perimeter};
}

// The outlines of the last few pictures: a drag on the editor's preview composes the same
// base many times a second. A picture's cache key changes with every change of its pixels.
Outlines rememberedOutlines(const QImage& image) {
  static Memo<qint64, Outlines> memo(8);
  return memo(image.cacheKey(), [&] { return traced(image); });
}

}  // namespace

void PreviewTargets::add(std::string name, const QRectF& rect) { regions_.push_back({std::move(name), rect}); }

void PreviewTargets::addArtwork(const QImage& image) {
  if (image.isNull()) return;
  const Outlines outlines = rememberedOutlines(image);
  silhouette_ = outlines.silhouette;
  artworkPerimeter_ = outlines.perimeter;
  add("Artwork", QRectF(0, 0, 256, 256));
}

const PreviewTargets::Region* PreviewTargets::latest(std::string_view name) const {
  for (auto it = regions_.rbegin(); it != regions_.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

std::optional<QRectF> PreviewTargets::rect(std::string_view name) const {
  const Region* region = latest(name);
  return region ? std::optional(region->rect) : std::nullopt;
}

QPainterPath PreviewTargets::path(std::string_view name) const {
  const Region* region = latest(name);
  if (!region) return {};
  if (name == "Artwork") return artworkPerimeter_;
  QPainterPath box;
  box.addRect(region->rect);
  if (name == "Emblem") return box;
  return silhouette_.intersected(box);
}

std::optional<std::string> PreviewTargets::section(QPointF point, double side) const {
  if (regions_.empty()) return std::nullopt;
  const QPointF p(point.x() * 256 / side, 256 - point.y() * 256 / side);
  for (auto it = regions_.rbegin(); it != regions_.rend(); ++it) {
    if (!holds(it->rect, p)) continue;
    // The artwork's outer outline holds its holes too; the silhouette leaves them out.
    const bool hit = it->name == "Artwork"  ? artworkPerimeter_.contains(p) && silhouette_.contains(p)
                     : it->name == "Emblem" ? true
                                            : silhouette_.contains(p);
    if (hit) return it->name;
  }
  return std::nullopt;
}

}  // namespace kd
