// The looks controls at the end of the inspector's header: "Save Look…", and the
// "Looks" menu that previews a saved look, reopens the last batch's results or copies
// the whole appearance of another edited app or live profile onto the selection.
#pragma once

#include "looks/views/LookSheet.h"

#include <QWidget>

#include <functional>

class QMenu;
class QPushButton;

namespace kd {

class LooksMenu : public QWidget {
  Q_OBJECT
 public:
  // `open` shows the looks sheet on a route. The model must outlive the controls.
  LooksMenu(LooksModel& model, std::function<void(const LookSheetRoute&)> open, QWidget* parent = nullptr);

  QPushButton* saveButton() const { return save_; }
  // Hidden while it would be empty.
  QPushButton* menuButton() const { return button_; }
  QMenu* menu() const { return menu_; }

 private:
  // Builds the menu for the store's state now.
  void refresh();

  LooksModel& model_;
  std::function<void(const LookSheetRoute&)> open_;
  QPushButton* save_;
  QPushButton* button_;
  QMenu* menu_;
};

}  // namespace kd
