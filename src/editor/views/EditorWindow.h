// The window "editor": the program's main window, titled "Kaleidrop". Until the
// editor itself is built, its content is the store's status line.
#pragma once

#include "editor/EditorModel.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>

class QLabel;

namespace kd {

class EditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  EditorWindow(EditorModel& model, UserDefaults& defaults, QWidget* parent = nullptr);

  QString statusLine() const;

 private:
  QLabel* status_;
};

}  // namespace kd
