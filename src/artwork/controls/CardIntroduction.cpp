/*
 * Fades a card in by driving an opacity effect from a timer. The constructor makes the card
 * transparent, and the event filter takes the first Show as the starting time. From then on tick()
 * derives the opacity from the clock, so late frames do not lengthen the fade. A null fade_ means
 * there is nothing left to animate.
 */
#include "artwork/controls/CardIntroduction.h"

#include "artwork/compositor/EaseOut.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace kd {

CardIntroduction::CardIntroduction(QWidget* card, std::function<bool()> reduceMotion, std::function<double()> now)
    : QObject(card), card_(card), reduceMotion_(std::move(reduceMotion)), now_(std::move(now)) {
  frames_.setInterval(1000 / 60);
  connect(&frames_, &QTimer::timeout, this, &CardIntroduction::tick);
  if (!(reduceMotion_ && reduceMotion_()) && now_) {
    fade_ = new QGraphicsOpacityEffect(card_);
    fade_->setOpacity(0);
    card_->setGraphicsEffect(fade_);
  }
  card_->installEventFilter(this);
}

double CardIntroduction::opacity() const { return fade_ ? fade_->opacity() : 1; }

bool CardIntroduction::eventFilter(QObject* watched, QEvent* event) {
  if (watched == card_ && event->type() == QEvent::Show && !appeared_) {
    appeared_ = now_ ? now_() : 0;
    tick();
  }
  return false;
}

void CardIntroduction::tick() {
  if (!fade_) return;
  const bool reduce = reduceMotion_ && reduceMotion_();
  const double progress = appeared_ ? (now_() - *appeared_) / kSeconds : 0;
  if (reduce || progress >= 1) {
    frames_.stop();
    // The card is drawn directly again once opaque.
    card_->setGraphicsEffect(nullptr);
    // Removing the effect from the card deleted it, so the pointer must be cleared before
    // opacity() or tick() looks at it again.
    fade_ = nullptr;
    return;
  }
  fade_->setOpacity(easeOut(progress));
  if (appeared_ && !frames_.isActive()) frames_.start();
}

}  // namespace kd
