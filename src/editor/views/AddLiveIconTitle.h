// "Add a Live Icon" with the word Live cut out of a red pill, in a small form (the
// live card's title) and a large one (the live step's heading). Still: the shine that
// sweeps the pill is not drawn.
#pragma once

#include <QWidget>

namespace kd {

class AddLiveIconTitle : public QWidget {
  Q_OBJECT
 public:
  explicit AddLiveIconTitle(bool large, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont titleFont() const;
  bool large_;
};

}  // namespace kd
