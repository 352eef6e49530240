// The icon grids' cells: every cell takes the grid's whole cell, so that a name wraps at the
// cell's width instead of the icon's and shows whole under it.
#pragma once

#include <QStyledItemDelegate>

namespace kd {

class GridCellDelegate : public QStyledItemDelegate {
 public:
  GridCellDelegate(QSize cell, QObject* parent) : QStyledItemDelegate(parent), cell_(cell) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cell_; }

 private:
  QSize cell_;
};

}  // namespace kd
