// Everything needed to draw one icon with one finish: the uploaded input picture with
// its mip chain, the second picture, the material, the tufts and the gloss face, the
// finish's settings and its still picture, and the app's values that key the cache of
// scenes (a scene whose keys differ from the app's is rebuilt).
#pragma once

#include "records/LocalApp.h"
#include "shaders/IconShader.h"
#include "shaders/render/FinishFields.h"
#include "shaders/render/FinishFrame.h"
#include "shaders/render/ShaderEngine.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>

#include <memory>
#include <optional>

namespace kd {

class IconShaderScene {
 public:
  // What a scene for an app is made from.
  struct Source {
    const LocalApp& app;
    // The app's artwork before the shader.
    QImage input;
    // None: the app's own shader.
    std::optional<IconShader> settings;
    // PNG data of the app's starting artwork: the second picture of `lenticular` when the
    // app has artwork edits or a Finder face.
    QByteArray startingArtwork;
  };

  // A scene for an app; nothing when there is no shader, no input, or a texture or the
  // still picture cannot be made. `epoch` is the media time the scene counts from.
  static std::shared_ptr<IconShaderScene> make(ShaderEngine& engine, const Source& source, double epoch,
                                               int snapshotSide = 512, int textureSide = 1024);

  // Another finish on `scene`'s input (the picker's thumbnails): strength 1, motion
  // always, its still picture at ceil(side × 1.46) for fire, × 1.4 for snow, else side.
  static std::shared_ptr<IconShaderScene> preview(const IconShaderScene& scene, ShaderEffect effect,
                                                  const QImage& artwork, int side, double epoch);

  // This scene's still picture and cache keys without its pictures (the input's mip chain
  // alone is about 5 MB), for a cache that only hands out stills. It draws nothing.
  std::shared_ptr<IconShaderScene> stillOnly() const;

  // Renders one frame into `target` (premultiplied ARGB32, any size) with the workers.
  // `canvasScale` none: the settings' own. False for a target that is not premultiplied
  // ARGB32 or is empty, or for a scene without its pictures.
  bool draw(QImage& target, float time, QPointF pointer = {}, std::array<float, 4> wake = kNoWake,
            std::vector<SnowStroke> strokes = {}, std::optional<double> canvasScale = {}) const;
  // One frame of side × side pixels at the settings' canvas scale; null when side < 1 or
  // the scene has no pictures.
  QImage snapshot(int side, float time, QPointF pointer = {}) const;
  // The time of the still picture: the finish at rest.
  float stillTime() const;

  // Uploads `image` at the input's size as the new input; the second picture follows
  // when it was the input itself. A picture that cannot be uploaded changes nothing, and
  // so does any picture for a scene without its pictures.
  void replaceInput(const QImage& image);
  // Takes `settings` of the scene's own effect at its canvas scale (a slider's step) for
  // the frames drawn from now on, and draws its still picture with them; other settings,
  // and any for a scene without its pictures, change nothing.
  void replaceSettings(const IconShader& settings);

  // The bindings of one frame with the scene's pictures as they are now.
  FinishFrame frame(float time, QPointF pointer, std::array<float, 4> wake, std::vector<SnowStroke> strokes,
                    double canvasScale) const;

  // Whether this scene may be reused for `app`: its style, Messages options, Finder face,
  // Mail envelope theme and Safari compass are the app's.
  bool matches(const LocalApp& app) const;

  const IconShader& settings() const { return settings_; }
  ShaderEngine& engine() const { return engine_; }
  const std::shared_ptr<const ShaderTexture>& texture() const { return texture_; }
  const std::shared_ptr<const ShaderTexture>& reverse() const { return reverse_; }
  const std::shared_ptr<const MaterialTufts>& tufts() const { return tufts_; }
  double epoch() const { return epoch_; }
  const QImage& still() const { return still_; }
  const std::array<float, 4>& glossFace() const { return glossFace_; }
  const Style& style() const { return style_; }
  // The size in device-independent units of the frames taken from this scene.
  QSizeF pointSize() const { return pointSize_; }

 private:
  IconShaderScene(ShaderEngine& engine, IconShader settings) : engine_(engine), settings_(settings) {}
  // Builds the gloss face, tufts and second picture from `picture`; false when a needed
  // texture cannot be made.
  bool analyse(const QImage& picture, const std::shared_ptr<const ShaderTexture>& fallbackReverse);
  bool renderStill(int side, float time);

  Style style_;
  ShaderEngine& engine_;
  IconShader settings_;
  std::shared_ptr<const ShaderTexture> texture_;
  std::optional<SafariCompass> compass_;
  std::optional<MessagesOptions> bubbles_;  // keyed on the Messages options until they carry their own artwork
  std::optional<MailTheme> mailTheme_;
  std::optional<FinderFace> finderFace_;
  double epoch_ = 0;
  QImage still_;
  QSizeF pointSize_;
  std::shared_ptr<const MaterialTufts> tufts_;
  std::shared_ptr<const ShaderTexture> reverse_;
  std::array<float, 4> glossFace_{0, 0, 1, 1};
  std::shared_ptr<FinishFieldsCache> fields_ = std::make_shared<FinishFieldsCache>();
};

}  // namespace kd
