// The artwork a custom tile shows in a panel, or renders off screen for its native
// tile: a still image, or a running shader scene whose frames replace it.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "dock/overlay/OverlaySurfaces.h"
#include "shaders/IconShader.h"

#include <QImage>

#include <optional>

namespace kd {

class TileArtworkView final : public dock::PanelArtwork {
 public:
  // Shows `image` (null: nothing).
  explicit TileArtworkView(QImage image) : image_(std::move(image)) {}
  // Shows `image` until `frames` of `shader` give one; without frames it stays.
  TileArtworkView(QImage image, IconShader shader, ShaderFrames frames)
      : image_(std::move(image)), shader_(shader), frames_(std::move(frames)) {}

  // The shader the view runs, if it is a shader view.
  const std::optional<IconShader>& shader() const { return shader_; }
  bool animatesShader() const { return shader_ && shader_->canAnimate(); }
  const QImage& image() const { return image_; }
  // Shows `image`; the image already shown (the same pixels) is not set again.
  void setImage(const QImage& image);
  // How often the shown image was replaced.
  int imageChanges() const { return imageChanges_; }

  // Takes the shader's next frame.
  void refresh(bool interacting, bool editor, const std::optional<QRectF>& pointerFrame);

  // Scaled proportionally into the middle of `rect`.
  void paint(QPainter& painter, const QRectF& rect) override;

 private:
  QImage image_;
  std::optional<IconShader> shader_;
  ShaderFrames frames_;
  int imageChanges_ = 0;
  // The pixels across that the last paint filled, so that frames are rendered at the size
  // they are shown rather than scaled down from a larger one; 0 before the first paint.
  int shownSide_ = 0;
};

// The frames of `app`'s shader over `base` at `side` pixels on a canvas `canvasScale` times
// the icon: none when the renderer cannot make a scene; without a renderer, frames that
// pass `base` on.
std::optional<ShaderFrames> startShader(const Renderers& renderers, const LocalApp& app, const QImage& base, int side,
                                        double canvasScale);

}  // namespace kd
