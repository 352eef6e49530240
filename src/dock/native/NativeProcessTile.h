// One open native tile of a running application, private to its NativeTileRoute:
// takes frames from the owner's source at the owner's pace and hands them to the
// Dock, skipping repeats and retrying frames the Dock could not take at once. Its
// teardown gives the Dock its own tile back. Main thread only.
#pragma once

#include "dock/native/NativeTileApp.h"
#include "dock/native/NativeTileContext.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace kd {

class NativeProcessTile : public QObject {
 public:
  // The owner's frames: nothing when there is no frame to show now.
  using FrameSource = std::function<std::optional<QImage>()>;

  // Takes over `destination`; `failed` is called when a timer finds the tile broken.
  NativeProcessTile(const NativeTileContext& context, NativeTileApp app, int maximumSide, KDNativeTile* destination,
                    std::function<void()> failed);
  ~NativeProcessTile() override;

  void setFrameSource(FrameSource frame) { frame_ = std::move(frame); }
  // Takes and submits one frame; false when the tile is broken.
  bool present();

  double frameInterval() const { return frameInterval_; }
  // Presents every `seconds` from a repeating timer, rebuilt only when the interval
  // changes.
  void setFrameInterval(double seconds);
  const QTimer* frameTimer() const { return timer_.get(); }
  bool retryPending() const { return retryTimer_.isActive(); }
  // Stops both timers, for a tile that waits to be deleted.
  void stopTimers();

 private:
  static constexpr double kNever = -std::numeric_limits<double>::infinity();

  const NativeTileContext& context_;
  NativeTileApp app_;
  int maximumSide_;
  KDNativeTile* destination_;
  std::optional<QImage> lastImage_;  // the last image the Dock took
  double lastFrameCheck_ = kNever;
  double lastSubmission_ = kNever;
  double lastProcessCheck_ = kNever;
  std::unique_ptr<QTimer> timer_;
  QTimer retryTimer_;  // one retry of a frame the Dock could not take at once
  double frameInterval_ = 0;
  FrameSource frame_;
  std::function<void()> failed_;
};

}  // namespace kd
