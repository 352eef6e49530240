// One tile of the decorations inspector's grid: the accessory's picture over its label on
// a rounded plate, tinted with a check mark while the accessory is on. Assistive tools
// read its label as the name, "On" or "Off" as the value, and selected while on.
#pragma once

#include "decorations/views/Accessory.h"

#include <QAbstractButton>
#include <QImage>

#include <functional>

namespace kd {

class AnimatedAccessorySample;

class AccessoryTile : public QAbstractButton {
 public:
  struct Events {
    std::function<void(Accessory, bool)> hovered;  // entered or left
    std::function<void(Accessory, bool)> focused;  // gained or lost
  };

  AccessoryTile(Accessory accessory, Events events, QWidget* parent = nullptr);

  Accessory accessory() const { return accessory_; }
  QString label() const;
  bool on() const { return on_; }
  void setOn(bool on);
  // The still picture; a null image leaves the frame empty.
  void setThumbnail(const QImage& thumbnail);
  const QImage& thumbnail() const { return thumbnail_; }
  // Plays `sample` in place of the picture; null shows the still picture again.
  void setAnimation(AnimatedAccessorySample* sample);
  AnimatedAccessorySample* animation() const { return animation_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect pictureFrame() const;

  Accessory accessory_;
  Events events_;
  bool on_ = false;
  QImage thumbnail_;
  AnimatedAccessorySample* animation_ = nullptr;
};

}  // namespace kd
