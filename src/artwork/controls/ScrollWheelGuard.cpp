#include "artwork/controls/ScrollWheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace kd {
namespace {

bool takesValueFromWheel(const QWidget* widget) {
  return qobject_cast<const QComboBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

class ScrollWheelGuard final : public QObject {
 public:
  explicit ScrollWheelGuard(QScrollArea* area) : QObject(area), area_(area) { watch(area->viewport()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::ChildAdded) {
      // Still being made: its kind is known from its first polish on.
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watch(child);
      return false;
    }
    if (event->type() == QEvent::Polish && widget != nullptr) keepWheelFromFocusing(widget);
    if (event->type() != QEvent::Wheel) return false;
    // The scroll area's own bar scrolls as usual, and a focused control is being edited.
    if (widget == nullptr || widget->hasFocus() || !takesValueFromWheel(widget) ||
        widget == area_->verticalScrollBar() || widget == area_->horizontalScrollBar()) {
      return false;
    }
    QApplication::sendEvent(area_->verticalScrollBar(), event);
    return true;
  }

 private:
  // Without the wheel in its focus policy, turning the wheel over a control no longer
  // focuses it first.
  static void keepWheelFromFocusing(QWidget* widget) {
    if (takesValueFromWheel(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
      widget->setFocusPolicy(Qt::StrongFocus);
    }
  }

  void watch(QWidget* widget) {
    widget->installEventFilter(this);
    keepWheelFromFocusing(widget);
    for (QObject* child : widget->children()) {
      if (auto* inner = qobject_cast<QWidget*>(child)) watch(inner);
    }
  }

  QScrollArea* area_;
};

}  // namespace

void guardScrollWheel(QScrollArea* area) { new ScrollWheelGuard(area); }

}  // namespace kd
