// One line of text that keeps the width its layout gives it: a name longer than that
// ends in an ellipsis, and its tooltip shows the whole. A label for names in titles and
// rows, a push button for actions that name their item ("Open …"); both may narrow to an
// ellipsis, so a long name never widens the window around them.
#pragma once

#include <QLabel>
#include <QPushButton>

namespace kd {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;
  // The text as it shows now; the whole text when it fits.
  QString shownText() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class ElidedButton : public QPushButton {
  Q_OBJECT
 public:
  // `text` is a label: an ampersand marks a mnemonic, two show one.
  explicit ElidedButton(const QString& text = {}, QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;
  // The label as it shows now; the whole label when it fits.
  QString shownText() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The room the button's frame and margins take around its label.
  int chromeWidth() const;
};

}  // namespace kd
