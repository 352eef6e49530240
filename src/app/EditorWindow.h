// The window "editor": the program's main window, titled "Kaleidrop". Until the
// editor itself is built, its content is the store's status line.
#pragma once

#include "app/ShellModel.h"

#include <QMainWindow>

class QLabel;

namespace kd {

class EditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit EditorWindow(ShellModel& model, QWidget* parent = nullptr);

  QString statusLine() const;

 private:
  QLabel* status_;
};

}  // namespace kd
