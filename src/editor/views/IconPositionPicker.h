// A three-by-three grid of the badge positions and the chosen name beside it. With
// `cornersOnly` the middle row and column are empty; in the custom state (the item sits
// at a free position) no cell is marked and the text reads "Custom".
#pragma once

#include "artwork/controls/Binding.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QAbstractButton;
class QLabel;

namespace kd {

class IconPositionPicker : public QWidget {
 public:
  IconPositionPicker(const QString& title, Binding<std::string> selection, bool cornersOnly,
                     std::function<bool()> custom = {}, QWidget* parent = nullptr);

  void refresh();
  // The cell of a position name; null for a cell that cannot be picked.
  QAbstractButton* cell(const std::string& name) const;
  QString text() const;

 private:
  Binding<std::string> selection_;
  std::function<bool()> custom_;
  std::array<QAbstractButton*, 9> cells_{};
  QLabel* text_;
};

}  // namespace kd
