// Kaleidrop's entry point: one application object and the editor window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kaleidrop");

  QMainWindow editor;
  editor.setWindowTitle("Kaleidrop");
  editor.resize(1060, 700);
  auto* status = new QLabel(&editor);
  status->setAlignment(Qt::AlignCenter);
  editor.setCentralWidget(status);
  editor.show();
  return QApplication::exec();
}
