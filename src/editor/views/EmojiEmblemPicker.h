// The emoji chooser of the emblem: twelve suggestions, a field to paste any emoji with
// "Use", and "More emoji…", which focuses the field for the desktop's own emoji input.
// A choice hands the emoji's PNG to `choose`.
#pragma once

#include <QByteArray>
#include <QFrame>

#include <functional>

class QLineEdit;
class QPushButton;

namespace kd {

class EmojiEmblemPicker : public QFrame {
 public:
  explicit EmojiEmblemPicker(std::function<void(const QByteArray&)> choose, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QPushButton* useButton() const { return use_; }

 private:
  void use();

  std::function<void(const QByteArray&)> choose_;
  QLineEdit* field_;
  QPushButton* use_;
};

}  // namespace kd
