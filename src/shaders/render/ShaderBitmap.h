// An off-screen target whose frames are taken as images without stalling the caller:
// submit hands one frame to the workers and returns at once (a frame of a Dock tile's
// size it draws itself); takeFrame collects it. One frame is in flight at a time. Main
// thread only.
#pragma once

#include "shaders/render/IconShaderScene.h"

#include <QImage>

#include <memory>

namespace kd {

class ShaderBitmap {
 public:
  // A side × side target for `scene`; nothing when side < 1.
  static std::unique_ptr<ShaderBitmap> make(std::shared_ptr<const IconShaderScene> scene, int side);
  ~ShaderBitmap();

  // Starts rendering one frame with the scene's pictures as they are now; false while a
  // frame is still pending.
  bool submit(float time, QPointF pointer, std::array<float, 4> wake = kNoWake, std::vector<SnowStroke> strokes = {},
              double canvasScale = 1);
  // The completed pending frame (premultiplied ARGB32, rows of `row()` bytes, measuring
  // the scene's point size), or null: none pending, not done yet (without `wait`), or
  // discarded. Taking it ends the pending state.
  QImage takeFrame(bool wait = false);
  bool isPending() const { return pending_ != nullptr; }
  // The pending frame is dropped when it completes.
  void discard();
  // Bytes per row: side × 4 rounded up to a multiple of 256.
  int row() const { return row_; }
  int side() const { return side_; }

 private:
  struct Job;
  ShaderBitmap(std::shared_ptr<const IconShaderScene> scene, int side);

  std::shared_ptr<const IconShaderScene> scene_;
  int side_;
  int row_;
  std::shared_ptr<Job> pending_;
  bool discardPending_ = false;
};

}  // namespace kd
