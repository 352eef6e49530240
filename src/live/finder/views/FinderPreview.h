// The Finder live face in the editor's preview, as the Dock tile would show it: one face
// view fed on every tick (1/24 s on the editor's clock while shown, paused under Reduce
// Motion) with the Finder record, whether the Finder copies, and where the preview sits
// on screen, so that the eyes follow the pointer relative to the preview. A change of
// the copy activity reaches the face at once, between ticks.
#pragma once

#include "live/finder/tiles/FinderFaceView.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kd {

class FinderCopyActivity;

// The icon's rectangle for a preview whose widget covers `global` (screen pixels, y
// down) on a desktop whose primary screen's top is `primaryTop` in the bottom-left
// space: flipped into that space and shrunk about its centre by 1/`canvasScale`.
QRectF finderPreviewFrame(const QRectF& global, double primaryTop, double canvasScale);

class FinderPreview : public QWidget {
 public:
  struct Services {
    const Renderers& renderers;
    FinderFaceInputs inputs;
    const FinderCopyActivity& activity;
    // The primary screen's top in the bottom-left space.
    std::function<double()> primaryTop;
  };

  // Everything in `services` must outlive the preview.
  explicit FinderPreview(Services services, QWidget* parent = nullptr);

  // The record to show: the edited Finder app, with the auditioned face in place of its own.
  void setApp(const LocalApp& app);
  // One update: the record, the copying flag and the frame go to the face view.
  void tick();
  // For a preview that another view draws (the editor's stage): covers its parent, shows
  // `app` and returns the frame of this instant; null before the face has drawn one.
  QImage frameFor(const LocalApp& app);

  const FinderFaceView& face() const { return face_; }
  // The frame handed to the face at the last update.
  const QRectF& lastFrame() const { return lastFrame_; }
  bool ticking() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void updateTimer();

  Services services_;
  FinderFaceView face_;
  std::optional<LocalApp> app_;
  QRectF lastFrame_;
  // The timeline: 24 updates a second while shown, unless Reduce Motion is on.
  QTimer timer_;
};

}  // namespace kd
