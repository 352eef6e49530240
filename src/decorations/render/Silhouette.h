// The icon's silhouette on a 100 by 100 raster, as the string lights and the eyes probe
// it: heights of the top and bottom edges in a column, the near and far edges in a row,
// and whether a point lies clear of the icon. Probes take design x, which `mirrored`
// turns into 100 − x.
#pragma once

#include <QImage>
#include <QPointF>

#include <array>
#include <cstdint>

namespace kd {

class Silhouette {
 public:
  // The coverage of `base` stretched to 100 by 100: 0 up to alpha 65, 255 from 150; a
  // null image leaves it empty.
  explicit Silhouette(const QImage& base, bool mirrored = false);

  double top(double x) const;     // top-most solid pixel's centre height; 90 when none
  double bottom(double x) const;  // bottom-most; 10 when none
  double right(double y) const;   // the far edge of the row; 89 when none
  double left(double y) const;    // the near edge of the row; 11 when none
  // Whether the real (mirrored) point lies in the square where the icon does not hide it.
  bool isExposed(QPointF p) const;
  // The middle of the unmirrored row 44, where the eyes sit.
  double centerX() const;

  std::uint8_t coverage(int column, int row) const { return mask_[static_cast<std::size_t>(row * 100 + column)]; }

 private:
  double m(double x) const { return mirrored_ ? 100 - x : x; }
  // The solid columns at the ends of `row`: {first, last}, or {-1, -1}.
  std::array<int, 2> rowEnds(int row) const;

  std::array<std::uint8_t, 100 * 100> mask_{};
  bool mirrored_;
};

}  // namespace kd
