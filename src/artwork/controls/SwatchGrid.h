// Swatches in adaptive columns: as many columns as fit at their least width, each then
// widened up to its greatest width, the grid against the leading edge and each swatch
// centred in its cell.
#pragma once

#include <QRect>
#include <QWidget>

#include <vector>

namespace kd {

class SwatchGrid : public QWidget {
 public:
  static constexpr int minimumColumn = 22;
  static constexpr int maximumColumn = 26;
  static constexpr int spacing = 8;

  explicit SwatchGrid(QWidget* parent = nullptr);

  // Replaces the swatches; the grid owns them.
  void setItems(const std::vector<QWidget*>& items);
  const std::vector<QWidget*>& items() const { return items_; }

  // The cells of `count` items of height `itemHeight` in a grid `width` wide.
  static std::vector<QRect> cells(int width, int count, int itemHeight);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int itemHeight() const;
  void place();

  std::vector<QWidget*> items_;
};

}  // namespace kd
