// The drawing of the live Finder face, for the overlay panels, the native tile and the
// editor's preview: its owner refreshes it on every tick; it computes the pose of that
// instant, lets googly pupils swing on a damped spring, renders a frame only when the
// pose or the pixel side changed, passes it through the app's shader finish (rebuilt
// only for a new pixel side or record) and asks for a redraw only when its image
// changed. Main thread only.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "live/finder/records/FinderPose.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

class QPainter;

namespace kd {

// One step of `dt` seconds of the pupils' spring (decay 9 per second, 19 radians per
// second) from `current` toward `target`; `speed` is read and written. Returns the new
// position, `target` itself once the spring has settled.
double followSpring(double target, double current, double& speed, double dt);

// What the view reads of the desktop at each refresh.
struct FinderFaceInputs {
  // Seconds on a continuous clock.
  std::function<double()> now;
  // The pointer in screen points, origin at the bottom left of the primary screen.
  std::function<QPointF()> pointer;
  std::function<bool()> reduceMotion;
};

class FinderFaceView {
 public:
  // `renderers` must outlive the view; its Finder renderer draws the frames and its
  // shader pass finishes them.
  FinderFaceView(const Renderers& renderers, FinderFaceInputs inputs);

  // Shows `app`'s face; a new record renders afresh at the next refresh.
  void configure(const LocalApp& app);
  // The view's size in points and the scale of its window (none: not in a window).
  void setGeometry(const QSizeF& size, std::optional<double> devicePixelRatio);

  // One tick: `frame` is the icon on screen (bottom-left origin), `selected` whether the
  // switcher button is selected (none: unknown, and the shader reacts to the pointer
  // over `frame`). The shader takes a step on every tick, even when the face is still.
  void refresh(const QRectF& frame, bool copying, std::optional<bool> selected, bool editor);

  // The last image; null before the first frame.
  const QImage& frameImage() const { return renderedFrame_; }
  const FinderPose& pose() const { return pose_; }
  // The pixel side of the frames: the width at the window's scale (2 without a window),
  // within 64…768.
  int pixelSide() const;
  // Whether the image changed since the last call.
  bool takeNeedsDisplay();

  // Draws the image over `bounds`; before the first frame, the app's still icon.
  void draw(QPainter& painter, const QRectF& bounds);

 private:
  const Renderers& renderers_;
  FinderFaceInputs inputs_;
  std::optional<LocalApp> app_;
  QImage background_;
  QSizeF size_;
  std::optional<double> devicePixelRatio_;
  FinderPose pose_;
  int renderedSide_ = 0;
  // The app's shader over the frames at renderedSide_; empty without one.
  ShaderFrames shader_;
  QImage renderedFrame_;
  QPointF velocity_;
  std::optional<double> lastGooglyFrame_;
  bool needsDisplay_ = false;
};

}  // namespace kd
