/*
 * Holds an integer and moves it by one per button click. Clicks go through step(), which checks
 * the range, stores the value and emits the signal; setValue() skips the check and the signal.
 */
#include "live/badges/views/Stepper.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace kd {

Stepper::Stepper(const QString& label, std::int64_t minimum, std::int64_t maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), down_(new QToolButton(this)), up_(new QToolButton(this)) {
  setAccessibleName(label);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  down_->setArrowType(Qt::DownArrow);
  down_->setAccessibleName(QStringLiteral("Decrement"));
  up_->setArrowType(Qt::UpArrow);
  up_->setAccessibleName(QStringLiteral("Increment"));
  layout->addWidget(down_);
  layout->addWidget(up_);
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(up_, &QToolButton::clicked, this, [this] { step(1); });
  // The value starts at 0, which may lie outside the range until setValue() is called.
  showValue();
}

void Stepper::setValue(std::int64_t value) {
  value_ = value;
  showValue();
}

void Stepper::step(int by) {
  if (by < 0 ? value_ <= minimum_ : value_ >= maximum_) return;
  // A value outside the range (typed elsewhere) steps back into it.
  const std::int64_t next = std::clamp(value_ + by, minimum_, maximum_);
  // In a range of 1 to 10, a value of 15 steps down to 10 and cannot step up.
  value_ = next;
  showValue();
  // Sent after the value is stored, so a slot that reads value() gets the new one.
  emit stepped(next);
}

void Stepper::showValue() {
  setAccessibleDescription(QString::number(value_));
  down_->setEnabled(value_ > minimum_);
  up_->setEnabled(value_ < maximum_);
}

}  // namespace kd
