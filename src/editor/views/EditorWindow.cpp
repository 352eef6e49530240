#include "editor/views/EditorWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kd {

EditorWindow::EditorWindow(EditorModel& model, UserDefaults&, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Kaleidrop");
  resize(1060, 700);
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->addStretch();
  auto* title = new QLabel("Kaleidrop", content);
  QFont large = title->font();
  large.setPointSizeF(large.pointSizeF() * 2);
  large.setBold(true);
  title->setFont(large);
  layout->addWidget(title, 0, Qt::AlignHCenter);
  status_ = new QLabel(content);
  layout->addWidget(status_, 0, Qt::AlignHCenter);
  layout->addStretch();
  setCentralWidget(content);

  const auto showNote = [this, &model] { status_->setText(QString::fromStdString(model.note())); };
  connect(&model, &EditorModel::noteChanged, this, showNote);
  showNote();
}

QString EditorWindow::statusLine() const { return status_->text(); }

}  // namespace kd
