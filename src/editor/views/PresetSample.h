// The picture inside a fill preset's tile: the current style drawn with that preset's fill
// (water or colour) and without its percentage, scaled to fit; clear until drawn. A burst
// of style changes draws once, on the next turn of the event loop, and an unchanged style
// draws nothing.
#pragma once

#include "records/Style.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace kd {

class PresetSample : public QWidget {
 public:
  // `render` draws a style's sample (a null image keeps the last one).
  PresetSample(bool water, std::function<QImage(const Style&)> render, QWidget* parent = nullptr);

  // The style the sample shows, as the preset would make it from `style`.
  static Style sampledStyle(Style style, bool water);

  void setStyle(const Style& style);
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void draw();

  bool water_;
  std::function<QImage(const Style&)> render_;
  std::optional<Style> wanted_;
  std::optional<Style> drawn_;
  bool scheduled_ = false;
  QImage image_;
};

}  // namespace kd
