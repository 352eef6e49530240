// The connect window's "Connect account" button: a capsule that darkens under the
// pointer and when pressed, its title centred, sized to its title plus a margin.
#pragma once

#include <QPushButton>

namespace kd {

class UsageConnectButton : public QPushButton {
  Q_OBJECT
 public:
  explicit UsageConnectButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool hovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool hovered_ = false;
};

}  // namespace kd
