// The one view through which an app's animated finish reaches the screen. It wraps one
// scene and works in one of two modes:
// - live: it sits in a window (an editor preview, an overlay panel) and paints the frames
//   it renders on the shader workers as soon as each is done; a tick that finds the
//   previous frame still rendering draws nothing and changes nothing;
// - output: it lives off screen and its current frame is `image()`, which the owner lays
//   into its own pictures (the live finish, native tiles).
// The view owns no timer: its owner calls refresh (or refreshLive in output mode) on every
// tick of its own clock, and the view decides whether a frame is due and which. Main
// thread only.
#pragma once

#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "shaders/render/FinishFrame.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/ShaderBitmap.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace kd {

// What the view reads of the world on each tick.
struct ShaderViewServices {
  const platform::Clock& clock;
  platform::MotionPreferences& motion;
  // Whether the machine runs on battery (ShaderPower::onBattery in the program).
  std::function<bool()> onBattery;
  // The pointer in global screen coordinates, y down (QCursor::pos in the program).
  std::function<QPointF()> pointer;
};

// What one frame was drawn with.
struct ShaderViewFrame {
  float phase = 0;
  QPointF pointer;  // each axis −1…1, y up; (0, 0) without a pointer
  std::array<float, 4> wake = kNoWake;
  std::vector<SnowStroke> strokes;
};

class IconShaderView : public QWidget {
 public:
  // Shows the scene's still picture and draws nothing until refresh is called.
  IconShaderView(std::shared_ptr<IconShaderScene> scene, ShaderViewServices services, QWidget* parent = nullptr);
  ~IconShaderView() override;

  const IconShaderScene& scene() const { return *scene_; }

  // One tick. `interacting`: the user engages the icon now; `editor`: an editor preview;
  // `pointerFrame`: the icon's frame on screen (global, y down) that the pointer is mapped
  // onto; none: the view's own icon area in the editor, no pointer elsewhere.
  void refresh(bool interacting, bool editor = false, std::optional<QRectF> pointerFrame = {});
  // One output-mode tick with a new input picture (null: the same as before); a new input
  // is rendered at once in the pose of the last frame and shown as soon as it is done (by
  // the next tick at the latest), without waiting for it. Does nothing outside output mode.
  void refreshLive(const QImage& input, bool interacting, bool editor, const QRectF& pointerFrame);

  // Output mode: the scene takes new settings of its effect (see
  // IconShaderScene::replaceSettings), drawn as a new input is.
  void replaceSettings(const IconShader& settings);

  // Enters output mode with frames of `side` pixels at `canvasScale` (none: the settings').
  void prepareLiveOutput(int side, std::optional<double> canvasScale);
  // Output mode: the frames from now on are `side` pixels. A frame still rendering at the
  // old side is shown first; until it is done the side stays.
  void resizeOutput(int side);
  // Enters output mode for native tiles (256 pixels, a still at canvas scale 1); false when
  // native output is not possible for this view.
  bool prepareNativeOutput();

  // The picture on show: the still picture, or the last frame drawn.
  const QImage& image() const { return image_; }
  // The still picture prepared for native tiles; null when none was.
  const QImage& nativeStill() const { return nativeStill_; }
  bool outputMode() const { return output_; }
  // Whether a drawn frame (not the still picture) is on show.
  bool hasMovingFrame() const { return hasMovingFrame_; }
  // The frames handed to the renderer so far, and the values of the last one.
  int framesDrawn() const { return framesDrawn_; }
  const ShaderViewFrame& lastFrame() const { return last_; }
  // Waits for the frame being rendered, if any, and shows it.
  void finishPendingFrame();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Wake {
    std::array<float, 4> value;
    double time;
  };
  struct SnowSegment {
    std::array<float, 4> path;
    double time;
  };

  bool liveVisible() const;
  // Shows the frame the workers finished, without waiting.
  void showFinishedFrame(bool wait = false);
  // The pointer over the icon, each axis −1…1, y up; none outside the icon's reach.
  std::optional<QPointF> pointerOver(bool editor, const std::optional<QRectF>& pointerFrame) const;
  std::array<float, 4> grassWake(const std::optional<QPointF>& pointer, double now);
  std::array<float, 4> flowWake(const std::optional<QPointF>& pointer, double now, double gap);
  std::vector<SnowStroke> updateSnowTrail(const std::optional<QPointF>& pointer, double now, double gap);
  // Returns to the still picture or freezes on the last frame when the finish stops.
  void stop(bool reduceMotion, bool lowPower);
  // Makes the live-mode target match the view's size in device pixels; false without one.
  bool prepareLiveTarget(bool editor);
  bool submit(const ShaderViewFrame& frame, double canvasScale);

  std::shared_ptr<IconShaderScene> scene_;
  ShaderViewServices services_;
  std::unique_ptr<ShaderBitmap> bitmap_;
  bool output_ = false;
  QImage image_;

  static constexpr double kNever = -std::numeric_limits<double>::infinity();
  bool hasMovingFrame_ = false;
  double lastDraw_ = kNever;
  std::optional<Wake> lastWake_;
  std::optional<QPointF> wakeCenter_;
  std::optional<QPointF> lastPointer_;
  float tilt_ = 0;
  double lastInteractionTick_ = kNever;
  std::optional<QPointF> snowAnchor_;
  std::vector<SnowSegment> snowTrail_;
  float flowTime_ = 0;
  std::optional<double> rippleStart_;
  bool wasInteracting_ = false;
  QImage nativeStill_;
  double liveCanvasScale_ = 1;
  ShaderViewFrame last_;
  bool liveInputDirty_ = false;
  int framesDrawn_ = 0;
  // Live mode: looks for the frame being rendered until it is done, so that it shows
  // without waiting for the owner's next tick.
  QTimer framePoll_;
};

}  // namespace kd
