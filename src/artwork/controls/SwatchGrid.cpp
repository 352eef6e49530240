/*
 * Lays swatches out row by row without a QLayout. The static cells() does the arithmetic both for
 * the height reported to the parent layout and for the placing of the widgets, so the two agree.
 * Placing happens again on each resize and whenever the items are replaced.
 */
#include "artwork/controls/SwatchGrid.h"

#include <algorithm>

namespace kd {

SwatchGrid::SwatchGrid(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The old swatches are all scheduled for deletion, so the new list must not hold any of them.
void SwatchGrid::setItems(const std::vector<QWidget*>& items) {
  for (QWidget* old : items_) {
    old->hide();
    old->deleteLater();  // a swatch may be replaced while its own click is handled
  }
  items_ = items;
  for (QWidget* item : items_) {
    item->setParent(this);
    item->show();
  }
  updateGeometry();
  // The grid may keep its size, and then no resize event would come to place the new items.
  place();
}

std::vector<QRect> SwatchGrid::cells(int width, int count, int itemHeight) {
  // n columns take n × 22 + (n - 1) × 8 pixels, so one more spacing on the width makes the
  // division exact: 82 gives 90 / 30 = 3 columns, 81 gives 2.
  const int columns = std::max(1, (width + spacing) / (minimumColumn + spacing));
  // A grid narrower than one column still gets cells 22 wide, which then reach past its edge.
  const int columnWidth = std::clamp((width - (columns - 1) * spacing) / columns, minimumColumn, maximumColumn);
  std::vector<QRect> result;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const int column = i % columns;
    result.emplace_back(column * (columnWidth + spacing), row * (itemHeight + spacing), columnWidth, itemHeight);
  }
  return result;
}

int SwatchGrid::itemHeight() const {
  int height = 0;
  for (const QWidget* item : items_) height = std::max(height, item->sizeHint().height());
  return height;
}

QSize SwatchGrid::sizeHint() const {
  // An empty grid counts as one item, which keeps the width from going negative.
  const int count = std::max<int>(1, static_cast<int>(items_.size()));
  const int width = count * minimumColumn + (count - 1) * spacing;
  return {width, heightForWidth(width)};
}

QSize SwatchGrid::minimumSizeHint() const { return {minimumColumn, heightForWidth(minimumColumn)}; }

int SwatchGrid::heightForWidth(int width) const {
  const std::vector<QRect> placed = cells(width, static_cast<int>(items_.size()), itemHeight());
  // The last cell is in the lowest row, and QRect::bottom() is the last row of pixels inside it,
  // hence the 1.
  return placed.empty() ? 0 : placed.back().bottom() + 1;
}

void SwatchGrid::resizeEvent(QResizeEvent*) { place(); }

void SwatchGrid::place() {
  const std::vector<QRect> placed = cells(width(), static_cast<int>(items_.size()), itemHeight());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const QRect& cell = placed[i];
    const QSize size = items_[i]->sizeHint();
    items_[i]->setGeometry(cell.x() + (cell.width() - size.width()) / 2, cell.y() + (cell.height() - size.height()) / 2,
                           size.width(), size.height());
  }
}

}  // namespace kd
