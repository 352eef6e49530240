// One mode tile of the treatment panel: a preview of the artwork in that mode above the
// mode's title, on a rounded plate that shows whether the mode is the chosen one.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRectF>

namespace kd {

class TreatmentChoice : public QAbstractButton {
 public:
  static constexpr int previewSide = 56;
  static constexpr int padding = 6;     // above and below the content
  static constexpr int gap = 4;         // between the preview and the title
  static constexpr double radius = 8;   // of the plate's corners
  static constexpr int titleLines = 2;  // at most

  explicit TreatmentChoice(const QString& title, QWidget* parent = nullptr);

  // Selected: the bound treatment is in this tile's mode. The tile is checkable so that
  // assistive technology reports it, but only this changes its state.
  void setSelected(bool selected) { setChecked(selected); }
  bool isSelected() const { return isChecked(); }
  // The rendered preview; a null image leaves the frame clear.
  void setPreview(const QImage& preview);
  const QImage& preview() const { return preview_; }

  // Where the preview and the title go on a tile `width` wide whose title takes
  // `titleHeight`; the preview is centred at the top.
  struct Layout {
    QRectF preview;
    QRectF title;
  };
  static Layout layout(double width, double titleHeight);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override {}

 private:
  // The title's height on a tile `width` wide: wrapped, at most two lines.
  int titleHeight(int width) const;

  QImage preview_;
};

}  // namespace kd
