// The string-light wire built span by span: each span is a cubic piece in front of the
// icon or behind it, shaped by the slack and by the user's dragged and added wire points,
// sampled into short straight pieces for hit tests, with bulbs hung at a regular spacing
// along the whole wire. Unit space, y up.
#pragma once

#include "decorations/DressUp.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kd {

struct LightSpan {
  QPainterPath path;
  bool behind = false;
};

// One straight piece of visible wire, between curve parameters t0 and t1 of its span.
struct WireSegment {
  int span = 0;  // span id
  QPointF start, end;
  double t0 = 0, t1 = 0;
};

struct Lamp {
  QPointF position;  // where the bulb hangs from the wire
  double angle = 0;  // tilt, radians; 0 hangs straight down
  int index = 0;     // colour slot and blink phase
  bool behind = false;
};

// How one added wire point bends its span.
struct WireBend {
  WireKnot knot;
  QPointF delta;
};

// What a layout's spans add up to.
struct LightWire {
  std::vector<LightSpan> spans;
  std::map<int, QPointF> points;  // editable points by id
  std::map<int, std::vector<WireBend>> spanBends;
  std::vector<WireSegment> visibleWire;
  std::vector<QRectF> bulbHits;
  QRectF selectionBox;  // null when nothing is visible
  std::vector<Lamp> lamps;
};

class LightSpanBuilder {
 public:
  struct Setup {
    double slack = 0.5;  // 0 … 1
    double bulbScale = 1;
    double bulbStep = 10;
    double firstBulb = 5;  // walked distance of the first bulb
    int firstIndex = 0;
    std::uint32_t bulbSeed = 0;
    // Whether a point behind the icon can be seen.
    std::function<bool(QPointF)> isExposed = [](QPointF) { return true; };
  };

  // Span ids are 2k for span k; its points are 2k, 2k + 1 (the middle handle) and 2k + 2.
  LightSpanBuilder(const DressUp& settings, Setup setup, QPointF start);

  // Appends one span from the current point through the design controls `c1`, `c2` to
  // the design end `e`; `adjustable` controls follow the slack.
  void curve(QPointF c1, QPointF c2, QPointF e, bool behind, bool adjustable);

  const LightWire& wire() const { return wire_; }
  LightWire take() { return std::move(wire_); }

 private:
  QPointF offset(int id) const;
  void unite(QPointF p);
  void unite(const QRectF& r);

  DressUp settings_;
  Setup setup_;
  QPointF current_;
  LightWire wire_;
  bool hasBox_ = false;
  double walked_ = 0;
  double nextBulb_;
  int bulbIndex_;
  std::uint32_t bulbState_;
};

}  // namespace kd
