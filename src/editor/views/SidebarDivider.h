// The 9-point handle over the hairline between the sidebar and the main column. A
// drag reports the width it proposes (the width at the press plus how far the
// pointer went); the arrow keys step it by 12 points for keyboard and screen-reader
// users.
#pragma once

#include <QWidget>

namespace kd {

class SidebarDivider : public QWidget {
  Q_OBJECT
 public:
  explicit SidebarDivider(QWidget* parent = nullptr);

  // The width shown now, the start of a drag and the value read out.
  void setShownWidth(double width);

 signals:
  void dragged(double startWidth, double startX, double x);
  void stepped(bool increment);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  double width_ = 0;
  double startX_ = 0;
  double startWidth_ = 0;
};

}  // namespace kd
