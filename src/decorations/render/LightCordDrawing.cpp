// Painting the string lights and the editor's questions about the wire.
#include "artwork/compositor/DropShadow.h"
#include "artwork/compositor/IconCanvas.h"
#include "decorations/render/DecorationMaterial.h"
#include "decorations/render/LightCord.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

namespace kd {
namespace {

QColor srgb(double r, double g, double b, double a = 1) {
  return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
}

// The glow colours of red, amber, green and blue bulbs, and the warm white.
const std::array<QColor, 4>& glowColours() {
  // The order is that of the bulb slots used in `deviceCache`, lamp index modulo 4, so a colour
  // moved here would no longer match its bulb sprite.
  static const std::array<QColor, 4> colours{srgb(1.0, 0.12, 0.06), srgb(1.0, 0.7, 0.09), srgb(0.08, 0.95, 0.52),
                                             srgb(0.08, 0.53, 1.0)};
  return colours;
}
const QColor warmWhite = srgb(1.0, 0.71, 0.34);

// The bulb hangs from the origin: its box reaches 8.2 below it and only 0.45 above, so turning and
// scaling happen about the point on the wire.
const QRectF bulbRect(-2.15, -8.2, 4.3, 8.65);

}  // namespace

double LightCord::intensity(int index, double time) const {
  // Written as a negation so that a NaN time also gives a lit bulb. Twinkle then moves between
  // 0.28 and 1, with neighbouring bulbs 2.6 radians apart.
  if (!(time > 0) || pattern_ == LightPattern::steady) return 1;
  const double c = phase_ + time;
  if (pattern_ == LightPattern::twinkle) return 0.64 + 0.36 * std::cos(2.6 * index + 2.1 * c);
  // Parity in floating point, so that no clock is too large to count.
  const double k = std::floor(c / 0.72);
  // Even sums are lit. With c = 1.0 the step k is 1, so index 0 gives 1 and is dark while index 1
  // gives 2 and is lit; 0.72 later k is 2 and both swap. The absolute value keeps the remainder
  // from turning negative.
  return std::fmod(std::abs(index + k), 2.0) == 0 ? 1 : 0;
}

namespace {

// Scales every pixel of `layer` by the grey `mask` laid over it from `at`.
void multiplyByMask(QImage& layer, const QImage& mask, QPoint at) {
  // Requires the layer, placed at `at`, to lie wholly within the mask, since nothing here checks
  // the bounds. Callers get this by intersecting each layer's area with the picture.
  for (int y = 0; y < layer.height(); ++y) {
    const uchar* m = mask.constScanLine(y + at.y()) + at.x();
    auto* row = reinterpret_cast<std::uint32_t*>(layer.scanLine(y));
    for (int x = 0; x < layer.width(); ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t k = m[x];
      // Colour and alpha are scaled alike, which keeps the pixel premultiplied. Adding 127 rounds
      // to the nearest value: 200 under a mask of 128 is 25727 / 255 = 100.
      const auto scale = [&](int shift) { return (((p >> shift) & 0xffu) * k + 127) / 255 << shift; };
      row[x] = scale(24) | scale(16) | scale(8) | scale(0);
    }
  }
}

const QPen wirePen(double thin) {
  return QPen(srgb(0.035, 0.105, 0.075), 1.8 * thin, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

// Paints one pass, all spans behind or all in front, into a picture of just `area`. The result is
// unmasked; `deviceCache` cuts the pass behind to the outside of the icon.
QImage LightCord::paintWire(bool behind, const QTransform& toDevice, const QRect& area) const {
  QPainterPath path;
  for (const LightSpan& span : wire_.spans) {
    // The spans go into a single path so that the pass is stroked and shadowed as one shape.
    if (span.behind == behind) path.addPath(span.path);
  }
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  QPainter painter(&layer);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  // The shift comes after the device transform, so it counts in pixels and brings the corner of
  // `area` to the layer's origin.
  painter.setWorldTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
  // Small bulbs thin the wire but large ones don't thicken it: the stroke is 0.81 wide at a scale
  // of 0.45 and stays 1.8 at 1.95.
  const double thin = std::min(bulbScale_, 1.0);
  const QPen wire = wirePen(thin);
  paintWithShadow(painter, {{0, -0.7}, 1.1, srgb(0, 0, 0, 0.7)}, path.boundingRect().adjusted(-2, -2, 2, 2),
                  [&](QPainter& p) { p.strokePath(path, wire); });
  // Moves the thin highlight up and to the left of the wire's middle, in unit space with y up.
  painter.translate(-0.12, 0.36);
  painter.strokePath(path, QPen(srgb(0.31, 0.4, 0.29, 0.94), 0.5 * thin, Qt::SolidLine, Qt::RoundCap));
  return layer;
}

// The floats the frames screen with; nothing where the glow is empty.
LightCord::DeviceCache::Glow LightCord::maskedGlow(const LightCord::DeviceCache::Sprite& glow, const QImage& mask) {
  LightCord::DeviceCache::Glow masked;
  // The empty `light` left here is how `drawOn` recognises a lamp that has no glow to add.
  if (glow.image.isNull()) return masked;
  const int width = glow.image.width();
  masked.at = glow.at;
  masked.width = width;
  masked.light.assign(static_cast<std::size_t>(width) * glow.image.height() * 4, 0.0f);
  for (int y = 0; y < glow.image.height(); ++y) {
    const uchar* in = glow.image.constScanLine(y);
    const uchar* m = mask.isNull() ? nullptr : mask.constScanLine(y + glow.at.y()) + glow.at.x();
    float* out = masked.light.data() + static_cast<std::size_t>(y) * width * 4;
    // Start values for a row with no light: the first lit pixel lowers `first`, and each lit one
    // moves `last` on.
    int first = 4 * width, last = 0;
    for (int x = 0; x < width; ++x) {
      const float weight = m ? static_cast<float>(m[x]) / 255 : 1.0f;
      if (!(weight > 0) || in[4 * x + 3] == 0) continue;
      for (int c = 4 * x; c < 4 * x + 4; ++c) out[c] = weight * static_cast<float>(in[c]);
      first = std::min(first, 4 * x);
      last = 4 * x + 4;
    }
    // An unlit row becomes an empty range: with a width of 10 it is stored as (40, 40), not as the
    // reversed (40, 0). A range is stored for every row, so the index in `rows` is the row number.
    masked.rows.emplace_back(first, std::max(first, last));
  }
  return masked;
}

// Returns the prepared layers for this transform and size, building them if the last ones don't
// match. The lock is held during the build, so a second thread waits and reuses the result. Copies
// of a cord share the slot. A frame keeps its own reference, so replacing the slot doesn't pull
// the layers from under it.
std::shared_ptr<const LightCord::DeviceCache> LightCord::deviceCache(const QTransform& toDevice, QSize size) const {
  const std::scoped_lock locked(cache_->lock);
  if (cache_->last && cache_->last->toDevice == toDevice && cache_->last->size == size) return cache_->last;
  auto cache = std::make_shared<DeviceCache>();
  cache->toDevice = toDevice;
  cache->size = size;
  if (!surface_.isNull()) cache->surface = deviceMask(surface_, toDevice, size);
  if (!outside_.isNull()) cache->outside = deviceMask(outside_, toDevice, size);
  for (const bool behind : {true, false}) {
    QRectF bounds;
    for (const LightSpan& span : wire_.spans) {
      if (span.behind == behind) bounds |= span.path.boundingRect();
    }
    // A pass without spans keeps its null picture, which `drawOn` skips.
    if (bounds.isNull()) continue;
    // Room for the stroke, its shadow and the offset highlight.
    const QRect area =
        toDevice.mapRect(bounds.adjusted(-2, -2, 2, 2)).toAlignedRect().adjusted(-8, -8, 8, 8) & QRect({}, size);
    if (area.isEmpty()) continue;
    const auto pass = static_cast<std::size_t>(behind ? 0 : 1);
    cache->wire[pass] = paintWire(behind, toDevice, area);
    cache->wireArea[pass] = area;
    if (behind && !cache->outside.isNull()) multiplyByMask(cache->wire[pass], cache->outside, area.topLeft());
  }
  const double s = bulbScale_;
  const bool warm = palette_ == LightPalette::warm;
  // Bulbs above normal size grow faster in width than in height: at 1.5 the width factor is (1 +
  // 0.19) · 1.5 = 1.785 and the height factor 1.5. Up to 1 both are equal.
  const QTransform bulbScaling = QTransform::fromScale((1 + 0.38 * std::max(s - 1, 0.0)) * s, s);
  // Renders one small layer, cut to the picture. The cut matters beyond saving memory: it keeps
  // `at` non-negative and the layer inside the masks, which the mask and glow loops index without
  // checks. A layer wholly outside comes back with a null image.
  const auto sprite = [&](const QTransform& place, const QRectF& bounds, const std::function<void(QPainter&)>& draw) {
    const QRect area = (place * toDevice).mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & QRect({}, size);
    if (area.isEmpty()) return DeviceCache::Sprite{};
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(place * toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
    draw(painter);
    return DeviceCache::Sprite{image, area.topLeft()};
  };
  for (const Lamp& lamp : wire_.lamps) {
    // The second modulo brings negative indices into range: −1 % 4 is −1 in C++, and (−1 + 4) % 4
    // gives 3. Warm lights use the amber slot throughout.
    const int slot = warm ? 1 : ((lamp.index % 4) + 4) % 4;
    const BulbMaterials& bulbs = materials_->bulbs[static_cast<std::size_t>(slot)];
    // Applied from left to right: scale, turn, move. Scaling first keeps the extra width across
    // the bulb whatever its angle; `rotate` takes degrees, hence the conversion.
    const QTransform place = bulbScaling * QTransform().rotate(lamp.angle * 180 / M_PI) *
                             QTransform::fromTranslate(lamp.position.x(), lamp.position.y());
    for (const auto& [material, sprites] :
         {std::pair{&bulbs.off, &cache->bulbsOff}, std::pair{&bulbs.on, &cache->bulbsOn}}) {
      DeviceCache::Sprite bulb;
      const std::optional<DecorationMaterial>* const source = material;
      if (*source) bulb = sprite(place, bulbRect, [&](QPainter& p) { drawUpright(p, (*source)->image, bulbRect); });
      if (lamp.behind && !bulb.image.isNull() && !cache->outside.isNull())
        multiplyByMask(bulb.image, cache->outside, bulb.at);
      // Pushed even when empty, because `drawOn` looks up bulbs and glows by the lamp's position
      // in the list.
      sprites->push_back(bulb);
    }
    DeviceCache::Sprite glow;
    // Only lamps in front cast light on the icon; the others still get an empty glow below so that
    // the lists stay in step.
    if (!lamp.behind) {
      QColor colour = warm ? warmWhite : glowColours()[static_cast<std::size_t>(slot)];
      // The direction (sin, −cos) points along the hanging bulb, straight down at angle 0: a lamp
      // at (40, 60) of scale 1 has its glow centred on (40, 55). The radius grows with the square
      // root of the scale, reaching about 14.7 at 1.95.
      const QPointF centre = lamp.position + 5 * s * QPointF(std::sin(lamp.angle), -std::cos(lamp.angle));
      const double radius = 10.5 * std::sqrt(s);
      glow = sprite({}, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), [&](QPainter& p) {
        QRadialGradient gradient(centre, radius);
        for (const auto& [at, alpha] : {std::pair{0.0, 0.87}, {0.38, 0.34}, {1.0, 0.0}}) {
          colour.setAlphaF(static_cast<float>(alpha));
          gradient.setColorAt(at, colour);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(centre, radius, radius);
      });
    }
    cache->glows.push_back(maskedGlow(glow, cache->surface));
  }
  cache_->last = cache;
  return cache;
}

void LightCord::draw(QPainter& painter, double time) const {
  paintOnPremultiplied(painter, [&](QPainter& onImage, QImage& image) { drawOn(onImage, image, time); });
}

void LightCord::drawOn(QPainter& painter, QImage& target, double time) const {
  Q_ASSERT(painter.device() == &target && target.format() == QImage::Format_ARGB32_Premultiplied);
  // An infinite time would turn the twinkle's cosine into NaN; it is shown as the still picture
  // instead, every bulb lit.
  if (!std::isfinite(time)) time = 0;
  const std::shared_ptr<const DeviceCache> cache = deviceCache(painter.combinedTransform(), target.size());

  // Each glow screened over the icon, d + glow·(1 − d) per channel, clipped to its
  // silhouette by the mask the cached glow already carries.
  for (std::size_t i = 0; i < wire_.lamps.size(); ++i) {
    const DeviceCache::Glow& glow = cache->glows[i];
    // The cached light runs to 255 and the brightness to 1, so dividing here makes f · in a
    // fraction of full light.
    const auto f = static_cast<float>(intensity(wire_.lamps[i].index, time) / 255);
    if (glow.light.empty() || !(f > 0)) continue;
    for (std::size_t y = 0; y < glow.rows.size(); ++y) {
      const auto [first, last] = glow.rows[y];
      const float* in = glow.light.data() + y * 4 * static_cast<std::size_t>(glow.width);
      // Writes straight into the picture's bytes, with positions that are valid because the cache
      // was built for exactly this target size.
      uchar* row = target.scanLine(static_cast<int>(y) + glow.at.y()) + static_cast<std::ptrdiff_t>(4) * glow.at.x();
      // No branch inside, so the compiler works several bytes at once; where no light
      // falls the byte is written back unchanged.
      for (int c = first; c < last; ++c) {
        const auto d = static_cast<float>(row[c]);
        // With d = 100 and f · in = 0.5 this gives 100 + 77.5 + 0.5 = 178. The added half rounds,
        // and the minimum holds a full byte at 255.
        row[c] = static_cast<uchar>(std::min(255.0f, d + f * in[c] * (255 - d) + 0.5f));
      }
    }
  }

  // The glows are already on the picture, so wire and bulbs stay on top of them. The pass behind
  // goes first, letting the front one cover it where they meet beside the icon.
  for (const bool behind : {true, false}) {
    const auto pass = static_cast<std::size_t>(behind ? 0 : 1);
    if (!cache->wire[pass].isNull()) drawLayer(painter, cache->wire[pass], cache->wireArea[pass].topLeft());
    for (std::size_t i = 0; i < wire_.lamps.size(); ++i) {
      if (wire_.lamps[i].behind != behind) continue;
      const double w = intensity(wire_.lamps[i].index, time);
      const DeviceCache::Sprite& off = cache->bulbsOff[i];
      const DeviceCache::Sprite& on = cache->bulbsOn[i];
      // The unlit bulb is always laid down and the lit one faded in over it, so a dimmed bulb
      // still has a solid body.
      if (!off.image.isNull()) drawLayer(painter, off.image, off.at);
      if (w > 0 && !on.image.isNull()) {
        painter.save();
        painter.setOpacity(w);
        drawLayer(painter, on.image, on.at);
        painter.restore();
      }
    }
  }
}

std::optional<LightCord::WirePlace> LightCord::nearestWire(QPointF point, double tolerance) const {
  // The negated test refuses a NaN tolerance along with negative ones; zero is allowed and finds
  // exact hits.
  if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !(tolerance >= 0)) return std::nullopt;
  double best = tolerance * tolerance;
  std::optional<WirePlace> result;
  for (const WireSegment& segment : wire_.visibleWire) {
    const QPointF d = segment.end - segment.start;
    const QPointF v = point - segment.start;
    // The nearest spot on the segment as a fraction, held to its ends. The small floor prevents 0
    // / 0 on a segment of no length, which then yields 0. For (0, 0) to (10, 0) and the point (3,
    // 4), p is 0.3 and the squared gap 16, so a tolerance of 4 still matches.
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
  // The middle handle of a span has the id span + 1 and sits at 0.5. A handle the user removed is
  // absent from `wirePoints_`, so its stop is free again.
  if (std::any_of(wirePoints_.begin(), wirePoints_.end(), [&](const WirePoint& p) { return p.id == span + 1; }))
    stops.push_back(0.5);
  int lowestId = 0;
  if (settings.insertedPoints) {
    for (const WireKnot& knot : *settings.insertedPoints) {
      if (knot.span == span) stops.push_back(knot.t);
      // Taken over the knots of all spans, so that the new id is unique on the whole wire.
      lowestId = std::min(lowestId, knot.id);
    }
  }
  // Ids run downwards from −1; none is left below the lowest integer.
  if (lowestId == std::numeric_limits<int>::min()) return std::nullopt;
  std::optional<double> lower, upper;
  // Finds the closest stop on either side. With stops 0, 0.5 and 1, t = 0.3 gives the stretch 0 …
  // 0.5, while t = 1.2 has no upper stop and is refused below.
  for (double stop : stops) {
    if (std::abs(stop - t) <= 0.001) return std::nullopt;
    if (stop < t && (!lower || stop > *lower)) lower = stop;
    if (stop > t && (!upper || stop < *upper)) upper = stop;
  }
  if (!lower || !upper) return std::nullopt;
  QPointF bend;
  if (const auto it = wire_.spanBends.find(span); it != wire_.spanBends.end()) {
    // Adds up how far the span's present bends already move the wire at `t`. The new knot starts
    // from that offset, so that adding it doesn't make the wire jump.
    for (const WireBend& b : it->second) bend += b.knot.weight(t) * b.delta;
  }
  return WireKnot{.id = lowestId - 1, .span = span, .t = t, .lower = *lower, .upper = *upper, .initialOffset = bend};
}

}  // namespace kd
