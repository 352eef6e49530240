// Keeping the Dock's own badge visible through an overlay's artwork: where the hole
// goes, when a presenter's badge effect may show, and the user's vertical offset of the
// hole on Dock panels.
#pragma once

#include "platform/UserDefaults.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <limits>

namespace kd::dock {

// The capsule a badge label needs in an artwork view of `viewSize` (y down) whose tile
// side is the view's shorter side over `canvasScale`: 0.4 of the side high, as wide as
// the label in a font of 0.21 of the side plus a margin (never narrower than high nor
// wider than the tile), at the tile's top right, lowered by `offset` view units.
// `labelWidth` gives a text's width at a point size.
QRectF badgeHole(double labelWidth, QSizeF viewSize, double canvasScale, double offset);
// The width of `label` in the application's font at `pointSize`.
double badgeLabelWidth(const QString& label, double pointSize);

// The opacity of a presenter's badge effect: 0 while the tile's edge moves, fading in
// over 0.18 s once it has rested 0.065 s wholly on screen, out over 0.065 s otherwise.
class BadgeFade {
 public:
  // The opacity at `now` for a tile edge at `edge`.
  double update(double edge, bool fullyVisible, double now);
  // The window went away: the effect drops to 0 and the edge is forgotten.
  void reset();
  bool edgeKnown() const { return edgeKnown_; }
  // The tile moved to another screen; its edge there is not a motion.
  void forgetEdge() { edgeKnown_ = false; }

 private:
  bool edgeKnown_ = false;
  double lastEdge_ = 0;
  double movedAt_ = -std::numeric_limits<double>::infinity();
  double fadeStart_ = 0;
  double fadeFrom_ = 0;
  double fadeTarget_ = 0;
};

inline constexpr DefaultsKey<std::int64_t> kDockBadgeVerticalOffsetPoints{"DockBadgeVerticalOffsetPoints", 0};

// The user's vertical offset of the badge hole on Dock panels, in points. One is made
// by the composition and shared by every panel.
class DockBadgeAlignment : public QObject {
  Q_OBJECT
 public:
  // Reads the stored offset, clamped to −12…12.
  explicit DockBadgeAlignment(UserDefaults& defaults, QObject* parent = nullptr);

  int points() const { return points_; }
  // Publishes and stores `points` as given.
  void setPoints(int points);

 signals:
  void pointsChanged(int points);

 private:
  UserDefaults& defaults_;
  int points_ = 0;
};

}  // namespace kd::dock
