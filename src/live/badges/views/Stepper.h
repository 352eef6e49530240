// A stepper: two small buttons that move an integer down or up by 1 within a range,
// with no field of its own. Its accessible name is its label; the value is spoken.
#pragma once

#include <QWidget>

#include <cstdint>

class QToolButton;

namespace kd {

class Stepper : public QWidget {
  Q_OBJECT
 public:
  Stepper(const QString& label, std::int64_t minimum, std::int64_t maximum, QWidget* parent = nullptr);

  std::int64_t value() const { return value_; }
  // Shows `value` (which may lie outside the range); reports nothing.
  void setValue(std::int64_t value);

  QToolButton* down() const { return down_; }
  QToolButton* up() const { return up_; }

 signals:
  // The user stepped to `value`, within the range.
  void stepped(std::int64_t value);

 private:
  void step(int by);
  void showValue();

  std::int64_t minimum_;
  std::int64_t maximum_;
  std::int64_t value_ = 0;
  QToolButton* down_;
  QToolButton* up_;
};

}  // namespace kd
