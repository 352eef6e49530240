// Painting the string lights and the editor's questions about the wire.
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/MaskClip.h"
#include "decorations/render/DecorationMaterial.h"
#include "decorations/render/DecorationShadow.h"
#include "decorations/render/LightCord.h"

#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kd {
namespace {

QColor srgb(double r, double g, double b, double a = 1) {
  return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
}

// The glow colours of red, amber, green and blue bulbs, and the warm white.
const std::array<QColor, 4>& glowColours() {
  static const std::array<QColor, 4> colours{srgb(1.0, 0.12, 0.06), srgb(1.0, 0.7, 0.09), srgb(0.08, 0.95, 0.52),
                                             srgb(0.08, 0.53, 1.0)};
  return colours;
}
const QColor warmWhite = srgb(1.0, 0.71, 0.34);

const QRectF bulbRect(-2.15, -8.2, 4.3, 8.65);
const QRectF unitSquare(0, 0, 100, 100);

}  // namespace

double LightCord::intensity(int index, double time) const {
  if (!(time > 0) || pattern_ == LightPattern::steady) return 1;
  const double c = phase_ + time;
  if (pattern_ == LightPattern::twinkle) return 0.64 + 0.36 * std::cos(2.6 * index + 2.1 * c);
  // Parity in floating point, so that no clock is too large to count.
  const double k = std::floor(c / 0.72);
  return std::fmod(std::abs(index + k), 2.0) == 0 ? 1 : 0;
}

void LightCord::draw(QPainter& painter, double time) const {
  if (!std::isfinite(time)) time = 0;
  const double s = bulbScale_;
  const bool warm = palette_ == LightPalette::warm;
  const auto slot = [&](int index) { return warm ? 1 : ((index % 4) + 4) % 4; };

  painter.save();
  {
    std::optional<MaskClip> clip;
    if (!surface_.isNull()) clip.emplace(painter, surface_, unitSquare);
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.setPen(Qt::NoPen);
    for (const Lamp& lamp : wire_.lamps) {
      if (lamp.behind) continue;
      const double f = intensity(lamp.index, time);
      if (f <= 0) continue;
      QColor colour = warm ? warmWhite : glowColours()[static_cast<std::size_t>(slot(lamp.index))];
      const QPointF centre = lamp.position + 5 * s * QPointF(std::sin(lamp.angle), -std::cos(lamp.angle));
      const double radius = 10.5 * std::sqrt(s);
      QRadialGradient glow(centre, radius);
      for (const auto& [at, alpha] : {std::pair{0.0, 0.87}, {0.38, 0.34}, {1.0, 0.0}}) {
        colour.setAlphaF(static_cast<float>(alpha * f));
        glow.setColorAt(at, colour);
      }
      painter.setBrush(glow);
      painter.drawEllipse(centre, radius, radius);
    }
  }
  painter.restore();

  const DecorationMaterials& materials = DecorationMaterials::shared();
  for (const bool behind : {true, false}) {
    QPainterPath path;
    for (const LightSpan& span : wire_.spans) {
      if (span.behind == behind) path.addPath(span.path);
    }
    painter.save();
    {
      std::optional<MaskClip> clip;
      if (behind && !outside_.isNull()) clip.emplace(painter, outside_, unitSquare);
      const double thin = std::min(s, 1.0);
      if (!path.isEmpty()) {
        const QPen wire(srgb(0.035, 0.105, 0.075), 1.8 * thin, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        paintWithShadow(painter, {{0, -0.7}, 1.1, srgb(0, 0, 0, 0.7)}, path.boundingRect().adjusted(-2, -2, 2, 2),
                        [&](QPainter& p) { p.strokePath(path, wire); });
        painter.save();
        painter.translate(-0.12, 0.36);
        painter.strokePath(path, QPen(srgb(0.31, 0.4, 0.29, 0.94), 0.5 * thin, Qt::SolidLine, Qt::RoundCap));
        painter.restore();
      }
      for (const Lamp& lamp : wire_.lamps) {
        if (lamp.behind != behind) continue;
        const BulbMaterials& sprites = materials.bulbs[static_cast<std::size_t>(slot(lamp.index))];
        const double w = intensity(lamp.index, time);
        painter.save();
        painter.translate(lamp.position);
        painter.rotate(lamp.angle * 180 / M_PI);
        painter.scale((1 + 0.38 * std::max(s - 1, 0.0)) * s, s);
        if (sprites.off) drawUpright(painter, sprites.off->image, bulbRect);
        if (w > 0 && sprites.on) {
          painter.setOpacity(w);
          drawUpright(painter, sprites.on->image, bulbRect);
        }
        painter.restore();
      }
    }
    painter.restore();
  }
}

std::optional<LightCord::WirePlace> LightCord::nearestWire(QPointF point, double tolerance) const {
  if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !(tolerance >= 0)) return std::nullopt;
  double best = tolerance * tolerance;
  std::optional<WirePlace> result;
  for (const WireSegment& segment : wire_.visibleWire) {
    const QPointF d = segment.end - segment.start;
    const QPointF v = point - segment.start;
    const double p =
        std::clamp((v.x() * d.x() + v.y() * d.y()) / std::max(d.x() * d.x() + d.y() * d.y(), 1e-10), 0.0, 1.0);
    const QPointF gap = point - (segment.start + p * d);
    const double q = gap.x() * gap.x() + gap.y() * gap.y();
    if (q <= best) {
      best = q;
      result = WirePlace{segment.span, segment.t0 + (segment.t1 - segment.t0) * p};
    }
  }
  return result;
}

bool LightCord::hitsDecoration(QPointF point, double tolerance) const {
  if (!std::isfinite(point.x()) || !std::isfinite(point.y())) return false;
  for (const QRectF& hit : wire_.bulbHits) {
    if (hit.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point)) return true;
  }
  return nearestWire(point, tolerance).has_value();
}

std::optional<WireKnot> LightCord::newKnot(int span, double t, const DressUp& settings) const {
  if (!std::isfinite(t)) return std::nullopt;
  std::vector<double> stops{0, 1};
  if (std::any_of(wirePoints_.begin(), wirePoints_.end(), [&](const WirePoint& p) { return p.id == span + 1; }))
    stops.push_back(0.5);
  int lowestId = 0;
  if (settings.insertedPoints) {
    for (const WireKnot& knot : *settings.insertedPoints) {
      if (knot.span == span) stops.push_back(knot.t);
      lowestId = std::min(lowestId, knot.id);
    }
  }
  // Ids run downwards from −1; none is left below the lowest integer.
  if (lowestId == std::numeric_limits<int>::min()) return std::nullopt;
  std::optional<double> lower, upper;
  for (double stop : stops) {
    if (std::abs(stop - t) <= 0.001) return std::nullopt;
    if (stop < t && (!lower || stop > *lower)) lower = stop;
    if (stop > t && (!upper || stop < *upper)) upper = stop;
  }
  if (!lower || !upper) return std::nullopt;
  QPointF bend;
  if (const auto it = wire_.spanBends.find(span); it != wire_.spanBends.end()) {
    for (const WireBend& b : it->second) bend += b.knot.weight(t) * b.delta;
  }
  return WireKnot{.id = lowestId - 1, .span = span, .t = t, .lower = *lower, .upper = *upper, .initialOffset = bend};
}

}  // namespace kd
