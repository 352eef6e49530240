// Fixtures of the decorations widgets' tests: a motion setting the test flips, a clock it
// moves, and a plain opaque icon.
#pragma once

#include "platform/MotionPreferences.h"

#include <QColor>
#include <QImage>

#include <functional>

namespace kd::testing {

struct FakeMotion final : platform::MotionPreferences {
  bool reduce = false;
  std::function<void()> changed;
  bool reduceMotion() const override { return reduce; }
  bool lowPowerMode() const override { return false; }
  platform::Subscription onChange(std::function<void()> callback) override {
    changed = std::move(callback);
    return platform::Subscription([this] { changed = nullptr; });
  }
  void setReduceMotion(bool on) {
    reduce = on;
    if (changed) changed();
  }
};

// A rounded opaque square on a transparent canvas, so that the decorations find a
// silhouette to follow.
inline QImage plainIcon(const QColor& color = QColor(40, 110, 220), int side = 128) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = side / 8; y < side * 7 / 8; ++y)
    for (int x = side / 8; x < side * 7 / 8; ++x) image.setPixelColor(x, y, color);
  return image;
}

}  // namespace kd::testing
