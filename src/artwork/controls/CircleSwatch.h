// A flat round colour swatch that can be clicked: the colour in a circle, bordered inside
// by the accent colour 2 pixels wide while selected, otherwise by the secondary colour
// 1 pixel wide.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace kd {

class CircleSwatch : public QAbstractButton {
 public:
  CircleSwatch(int diameter, const QColor& color, QWidget* parent = nullptr);

  QColor color() const { return color_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override { return {diameter_, diameter_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int diameter_;
  QColor color_;
  bool selected_ = false;
};

}  // namespace kd
