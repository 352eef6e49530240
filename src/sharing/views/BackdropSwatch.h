// One backdrop's swatch in the card editor: a small rounded square of its gradient,
// ringed in the accent colour while it is the card's backdrop.
#pragma once

#include "sharing/CardChoices.h"

#include <QAbstractButton>

namespace kd::sharing {

class BackdropSwatch : public QAbstractButton {
  Q_OBJECT
 public:
  BackdropSwatch(CardBackdrop backdrop, QWidget* parent = nullptr);

  CardBackdrop backdrop() const { return backdrop_; }
  // The colours drawn, with the tint a custom backdrop takes; whether it is the card's.
  void display(const AnimationTint& tint, bool current);

  QSize sizeHint() const override { return {28, 28}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CardBackdrop backdrop_;
  AnimationTint tint_;
};

}  // namespace kd::sharing
