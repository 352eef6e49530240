// Confetti: foil strips scattered over the icon from the app's seed, falling, swaying and
// fluttering through the 100-unit space (y up) as time passes.
#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <string_view>
#include <vector>

namespace kd {

class Confetti {
 public:
  static constexpr int minCount = 6, maxCount = 72, defaultCount = 24;
  static constexpr double minSize = 0.4, maxSize = 2.2;

  struct Piece {
    QPointF center;  // resting position
    double angle = 0;
    double length = 0;
    double width = 0;
    double twist = 0;  // phase of the sway, spin and flutter
    int foil = 0;      // index of the foil colour
  };

  Confetti(std::string_view bundleID, std::optional<int> count, std::optional<double> size);

  // Paints every piece `elapsed` seconds into the fall; the painter maps the unit space.
  void draw(QPainter& painter, double elapsed) const;
  // Whether a unit-space point is within `tolerance` of a piece's resting reach.
  bool contains(QPointF point, double tolerance) const;

  const std::vector<Piece>& pieces() const { return pieces_; }
  QRectF bounds() const { return bounds_; }

 private:
  std::vector<Piece> pieces_;
  QRectF bounds_;
  std::vector<QGradientStops> foils_;
};

}  // namespace kd
