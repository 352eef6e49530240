// A drop shadow for a widget whose outline stays while what it shows moves (a card over
// a moving preview). Qt's own drop shadow renders the widget into
// a picture and blurs it again on every repaint of any child; this one is cast by an
// outline its owner hands in, blurred once for each outline, colour, radius and offset,
// and draws the widget straight through over it.
#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>

namespace kd {

// The shadow Qt's drop shadow draws for `outline` laid over `area` (a picture of the
// rectangle `bounds`, which holds the shadow): the outline's alpha moved by `offset`,
// blurred by `radius` through Qt's own blur and filled with `color`.
QImage castShadow(const QImage& outline, const QRectF& area, const QRect& bounds, QPointF offset, const QColor& color,
                  double radius);

class StillDropShadowEffect final : public QGraphicsEffect {
  Q_OBJECT
 public:
  explicit StillDropShadowEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

  // As QGraphicsDropShadowEffect's: the shadow's colour, its blur radius in pixels and
  // its offset from the widget.
  void setColor(const QColor& color);
  void setBlurRadius(double radius);
  void setOffset(QPointF offset);
  QColor color() const { return color_; }

  // The picture whose alpha casts the shadow, laid over the widget's rectangle; null:
  // no shadow.
  void setOutline(const QImage& outline);
  // How many shadows were blurred so far.
  int shadowsMade() const { return shadowsMade_; }

  QRectF boundingRectFor(const QRectF& rect) const override;

 protected:
  void draw(QPainter* painter) override;

 private:
  void refreshShadow();

  QColor color_ = QColor(63, 63, 63, 180);
  double radius_ = 1;
  QPointF offset_ = QPointF(8, 8);
  QImage outline_;
  QImage shadow_;  // the blurred shadow over the effect's bounds; null: to be made
  QRectF shadowArea_;
  int shadowsMade_ = 0;
};

}  // namespace kd
