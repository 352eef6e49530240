// A row of equally flexible grid columns with a least width and no greatest one, the
// same gap between columns and between rows: the tile grids of the artwork controls and
// of the appearance pickers.
#pragma once

class QGridLayout;

namespace kd {

struct FlexibleColumns {
  int count = 1;
  int minimum = 10;  // least width of a column; columns have no greatest width
  int spacing = 6;   // between columns and between rows

  // Gives `grid` these columns: equal stretch, the least width and the gaps.
  void apply(QGridLayout& grid) const;
  // The row and column of the item at `index`, filling rows left to right.
  int row(int index) const { return index / count; }
  int column(int index) const { return index % count; }
};

}  // namespace kd
