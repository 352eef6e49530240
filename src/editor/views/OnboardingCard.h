// One of the add flow's two large cards: a picture strip showing what the choice
// does, its title with a chevron and a description. The whole card is one button;
// the pointer over it draws an accent border.
#pragma once

#include <QAbstractButton>

namespace kd {

class OnboardingCard : public QAbstractButton {
  Q_OBJECT
 public:
  OnboardingCard(const QString& detail, bool live, QWidget* parent = nullptr);

  QString detail() const { return detail_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void paintStrip(QPainter& painter, const QRectF& strip) const;
  QFont detailFont() const;

  QString detail_;
  bool live_;
  bool hovered_ = false;
};

}  // namespace kd
