// One reward style's shader finish over the program's own artwork: a still made once,
// and frames rendered by the shader workers at most every 1/30 s, one in flight, taken
// up by a later call without waiting. Frames come at the icon's full side for the Dock
// tile and at the side a preview shows, each at its own pace. Main thread only.
#pragma once

#include "settings/AppIconStyle.h"

#include <QImage>

#include <algorithm>
#include <limits>
#include <memory>

namespace kd {

class AppIconArtwork;
class IconShaderScene;
class ShaderBitmap;
class ShaderEngine;

// The shader time at `seconds` of uptime: it rocks rather than runs, 0.45 + 0.8 sin 0.7t
// for the foil of mixtape and 0.55 + 0.4 sin 0.45t for the other finishes.
float appIconShaderTime(AppIconStyle style, double seconds);

class AppIconShaderRenderer {
 public:
  // None for a style without a finish, missing base or glyph artwork, or a scene, target
  // or still that cannot be made.
  static std::unique_ptr<AppIconShaderRenderer> make(AppIconStyle style, AppIconArtwork& artwork, ShaderEngine& engine);
  ~AppIconShaderRenderer();

  // The finish at shader time 0.45.
  const QImage& still() const { return still_; }
  // The newest completed frame `side` pixels across (0 or more than the icon: the icon's
  // full side); asks for the next one when 1/30 s has passed since the last request at
  // that size and none is in flight. A new smaller side is taken once the frame under way
  // is done; until its first frame the last picture stands in.
  const QImage& frame(double seconds, int side = 0);
  AppIconStyle style() const { return style_; }
  // Uptime of the last accepted request; minus infinity before the first.
  double lastRequest() const { return std::max(full_.lastRequest, shown_.lastRequest); }

 private:
  // Frames of one size: the target, its newest picture and when it was last asked.
  struct Output {
    std::unique_ptr<ShaderBitmap> bitmap;
    QImage latest;
    double lastRequest = -std::numeric_limits<double>::infinity();
  };

  AppIconShaderRenderer(AppIconStyle style, std::shared_ptr<IconShaderScene> scene,
                        std::unique_ptr<ShaderBitmap> bitmap, QImage still);
  // Takes `output`'s completed frame and asks for the next one when it is due.
  const QImage& advance(Output& output, double seconds);

  AppIconStyle style_;
  std::shared_ptr<IconShaderScene> scene_;
  QImage still_;
  Output full_;   // the icon's full side, for the Dock tile
  Output shown_;  // the side a preview shows; made when first asked
};

}  // namespace kd
