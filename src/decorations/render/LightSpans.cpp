/*
 * Grows one wire across successive curve() calls. The current design point, walked distance, next
 * bulb distance, bulb index and tilt state carry over from call to call, so spans must be added in
 * wire order. Within a call the slack moves the controls first, then the handle offsets move the
 * cubic, then the inserted knots bend it, and the bent curve is sampled for visible pieces, lamps
 * and hit boxes. take() moves the result out and so comes last.
 */
#include "decorations/render/LightSpans.h"

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

QPointF cubic(QPointF s, QPointF c1, QPointF c2, QPointF e, double t) {
  const double u = 1 - t;
  return u * u * u * s + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * e;
}

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

}  // namespace

LightSpanBuilder::LightSpanBuilder(const DressUp& settings, Setup setup, QPointF start)
    : settings_(settings),
      setup_(std::move(setup)),
      current_(start),
      nextBulb_(setup_.firstBulb),
      bulbIndex_(setup_.firstIndex),
      bulbState_(setup_.bulbSeed) {}

QPointF LightSpanBuilder::offset(int id) const {
  if (!settings_.wireOffsets) return {};
  const auto it = settings_.wireOffsets->find(id);
  return it == settings_.wireOffsets->end() ? QPointF() : it->second;
}

void LightSpanBuilder::unite(QPointF p) { unite(QRectF(p, p)); }

void LightSpanBuilder::unite(const QRectF& r) {
  // A point counts although it has no area, which QRectF's union would ignore.
  QRectF& box = wire_.selectionBox;
  if (!hasBox_) {
    box = r;
    hasBox_ = true;
    return;
  }
  // With y up, QRectF's top() holds the lower y and its bottom() the higher one, hence the swapped
  // names.
  const double left = std::min(box.left(), r.left()), right = std::max(box.right(), r.right());
  const double bottom = std::min(box.top(), r.top()), top = std::max(box.bottom(), r.bottom());
  box = QRectF(left, bottom, right - left, top - bottom);
}

void LightSpanBuilder::curve(QPointF c1, QPointF c2, QPointF e, bool behind, bool adjustable) {
  const int k = static_cast<int>(wire_.spans.size());
  const int first = 2 * k, middle = 2 * k + 1, last = 2 * k + 2;
  const QPointF n = current_;
  const QPointF s = n + offset(first);
  const QPointF end = e + offset(last);
  if (adjustable) {
    const double slack = setup_.slack;
    const auto adjust = [&](QPointF& c, double f) {
      double y = c.y();
      if (slack < 0.5) {
        const double base = n.y() + f * (e.y() - n.y());
        // Slack 0 puts the control on the chord and 0.5 leaves it alone: at slack 0.25, a height
        // of 60 over a chord at 50 becomes 55.
        y = base + 2 * slack * (y - base);
      } else {
        y -= (2 * slack - 1) * std::clamp(0.32 * std::abs(e.x() - n.x()), 12.0, 28.0);
      }
      c.setY(std::max(y, 8.0));
    };
    adjust(c1, 1.0 / 3);
    adjust(c2, 2.0 / 3);
  }
  // At t = 0.5 each control weighs 3/8, together 3/4, so adding 4/3 of the drag to both moves the
  // middle by exactly the drag.
  const QPointF handle = 4.0 / 3 * offset(middle);
  const QPointF k1 = c1 + offset(first) + handle;
  const QPointF k2 = c2 + offset(last) + handle;
  const auto base = [&](double t) { return cubic(s, k1, k2, end, t); };
  if (!behind && length(e - n) > 10) {
    wire_.points[first] = s;
    wire_.points[middle] = base(0.5);
    wire_.points[last] = end;
  }

  std::vector<WireBend>& bends = wire_.spanBends[first];
  if (settings_.insertedPoints) {
    for (const WireKnot& knot : *settings_.insertedPoints) {
      if (knot.span != first) continue;
      QPointF delta = knot.initialOffset.value_or(QPointF()) + offset(knot.id);
      // Take off what earlier bends already add at this knot's t, so that the sum lands on its
      // target. The result depends on knot order.
      for (const WireBend& earlier : bends) delta -= earlier.knot.weight(knot.t) * earlier.delta;
      bends.push_back({knot, delta});
    }
  }
  const auto bent = [&](double t) {
    QPointF p = base(t);
    for (const WireBend& bend : bends) p += bend.knot.weight(t) * bend.delta;
    return p;
  };
  for (const WireBend& bend : bends) wire_.points[bend.knot.id] = bent(bend.knot.t);
  // The middle was stored before bending. find() avoids creating a handle on spans that have none.
  if (const auto it = wire_.points.find(middle); it != wire_.points.end()) it->second = bent(0.5);

  std::vector<double> samples;
  for (int i = 1; i <= 64; ++i) samples.push_back(i / 64.0);
  const bool straight = std::all_of(bends.begin(), bends.end(), [](const WireBend& b) { return b.delta.isNull(); });
  QPainterPath path(s);
  if (straight) {
    path.cubicTo(k1, k2, end);
  } else {
    for (const WireBend& bend : bends) samples.push_back(bend.knot.t);
    std::sort(samples.begin(), samples.end());
    // A knot at t = 0.5 equals sample 32/64 and would otherwise give a piece of zero length.
    samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
    for (double t : samples) path.lineTo(bent(t));
  }

  QPointF prev = s;
  double prevT = 0;
  const double scale = setup_.bulbScale;
  for (double t : samples) {
    const QPointF cur = bent(t);
    if (!behind || setup_.isExposed((prev + cur) / 2)) {
      wire_.visibleWire.push_back({first, prev, cur, prevT, t});
      unite(prev);
      unite(cur);
    }
    const double l = length(cur - prev);
    // At most one bulb hangs on a piece, and l > 0 guards the division below.
    if (l > 0 && nextBulb_ <= walked_ + l) {
      const QPointF position = prev + (cur - prev) * ((nextBulb_ - walked_) / l);
      // Unsigned arithmetic wraps at 32 bits, so a given seed repeats the same tilts. Hidden bulbs
      // advance the state too, which keeps later tilts independent of exposure.
      bulbState_ = bulbState_ * 1664525u + 1013904223u;
      const double u = bulbState_ / 4294967295.0;
      const double angle = std::clamp((u - 0.5) * 1.05 + 0.38 * (cur.x() - prev.x()) / l, -0.95, 0.95);
      wire_.lamps.push_back({position, angle, bulbIndex_, behind});
      const QPointF centre = position + 4 * scale * QPointF(std::sin(angle), -std::cos(angle));
      if (!behind || setup_.isExposed(centre)) {
        const QRectF hit(centre.x() - 4 * scale, centre.y() - 4.4 * scale, 8 * scale, 8.8 * scale);
        wire_.bulbHits.push_back(hit);
        unite(hit);
      }
      ++bulbIndex_;
      nextBulb_ += setup_.bulbStep;
    }
    walked_ += l;
    prev = cur;
    prevT = t;
  }
  wire_.spans.push_back({path, behind});
  // Keep the design end, not the dragged one: the next span adds the offset of this shared point
  // itself.
  current_ = e;
}

}  // namespace kd
