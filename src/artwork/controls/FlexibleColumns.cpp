/*
 * Copies the gaps, least width and equal stretch onto a grid layout, touching just the first
 * `count` columns.
 */
#include "artwork/controls/FlexibleColumns.h"

#include <QGridLayout>

namespace kd {

void FlexibleColumns::apply(QGridLayout& grid) const {
  grid.setHorizontalSpacing(spacing);
  grid.setVerticalSpacing(spacing);
  for (int c = 0; c < count; ++c) {
    grid.setColumnMinimumWidth(c, minimum);
    grid.setColumnStretch(c, 1);
  }
}

}  // namespace kd
