// App icon pictures for view tests: each style a flat colour of its own, each moving
// frame a new picture.
#pragma once

#include "settings/AppIconPictures.h"

namespace kd::testing {

class FlatAppIconPictures : public AppIconPictures {
 public:
  QImage image(AppIconStyle style) override {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv(int(style) * 17, 200, 220));
    return image;
  }
  QImage movingFrame(AppIconStyle style, double, int) override { return image(style); }
};

}  // namespace kd::testing
