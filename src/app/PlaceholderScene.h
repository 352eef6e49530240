// A window whose content is still to be built: the share-card window and the
// settings stand in with their title and one line of text until then.
#pragma once

#include <QWidget>

class QLabel;

namespace kd {

class PlaceholderScene : public QWidget {
  Q_OBJECT
 public:
  PlaceholderScene(const QString& title, const QString& text, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);

 private:
  QLabel* label_;
};

}  // namespace kd
