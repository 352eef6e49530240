// One reward style's shader finish over the program's own artwork: a still made once,
// and frames rendered by the shader workers at most every 1/30 s, one in flight, taken
// up by a later call without waiting. Main thread only.
#pragma once

#include "settings/AppIconStyle.h"

#include <QImage>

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
  // The newest completed frame; asks for the next one when 1/30 s has passed since the
  // last request and none is in flight.
  const QImage& frame(double seconds);
  AppIconStyle style() const { return style_; }
  // Uptime of the last accepted request; minus infinity before the first.
  double lastRequest() const { return lastRequest_; }

 private:
  AppIconShaderRenderer(AppIconStyle style, std::shared_ptr<IconShaderScene> scene,
                        std::unique_ptr<ShaderBitmap> bitmap, QImage still);

  AppIconStyle style_;
  std::shared_ptr<IconShaderScene> scene_;
  std::unique_ptr<ShaderBitmap> bitmap_;
  QImage still_;
  QImage latest_;
  double lastRequest_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kd
