// "Add a Live Icon" with the word Live cut out of a red pill, in a small form (the
// live card's title) and a large one (the live step's heading). Still: the shine that
// sweeps the pill is not drawn.
#pragma once

#include <QWidget>

class QPainter;

namespace kd {

class AddLiveIconTitle : public QWidget {
  Q_OBJECT
 public:
  explicit AddLiveIconTitle(bool large, QWidget* parent = nullptr);
  QSize sizeHint() const override;

  // The title's size and drawing in a font derived from `base`, for the live card,
  // which paints it with the rest of its text.
  static QSizeF titleSize(const QFont& base, bool large);
  static void paintTitle(QPainter& painter, const QPointF& topLeft, const QFont& base, const QColor& text, bool large);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool large_;
};

}  // namespace kd
