// The fade-in of an introduction card: fully transparent until first shown, then eased
// to opaque over kSeconds; under Reduce Motion it is opaque at once. It fades once per
// card, never again when the card is hidden and shown.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QWidget;

namespace kd {

class CardIntroduction : public QObject {
  Q_OBJECT
 public:
  static constexpr double kSeconds = 0.22;

  // Fades `card`, which owns this; `reduceMotion` and `now` (seconds) as the window has
  // them.
  CardIntroduction(QWidget* card, std::function<bool()> reduceMotion, std::function<double()> now);

  // The card's opacity now.
  double opacity() const;
  // One frame, as the timer fires.
  void tick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* card_;
  std::function<bool()> reduceMotion_;
  std::function<double()> now_;
  std::optional<double> appeared_;
  // Only while fading: the effect draws the card through an image of its own.
  QGraphicsOpacityEffect* fade_ = nullptr;
  QTimer frames_;
};

}  // namespace kd
