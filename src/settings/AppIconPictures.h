// The pictures of the app icon's styles as the previews draw them: a style's still, and
// its moving frame at a time of uptime. The program's own icon serves them, so a preview
// and the Dock tile of one reward style share one renderer.
#pragma once

#include "settings/AppIconStyle.h"

#include <QImage>

namespace kd {

class AppIconPictures {
 public:
  virtual ~AppIconPictures() = default;
  virtual QImage image(AppIconStyle style) = 0;
  // The animation's frame for a basic style, cut at `side` pixels (the side it is shown at);
  // the finish's newest frame for a reward, rendered `side` pixels across where the style can
  // (0: the icon's full size).
  virtual QImage movingFrame(AppIconStyle style, double seconds, int side) = 0;
};

}  // namespace kd
