// The animated music tile of an app being edited: the editor's large preview (with the
// sample album when the player has no cover) and the sidebar thumbnail (the app's icon
// instead). It asks again on a timeline, 20 times a second while a disc turns, else
// once a second, because the feed announces nothing.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace kd {

class PlayerOptionsEditor;

class PlayerPreview : public QWidget {
 public:
  // `sample`: fall back to the sample album; `idle` shows when there is no frame.
  PlayerPreview(QImage idle, bool sample, PlayerOptionsEditor& editor, int side, QWidget* parent = nullptr);

  // The frame shown now.
  const QImage& frame() const { return frame_; }
  // The refresh interval for the current template, in milliseconds.
  int interval() const;
  // Takes the current frame (the timeline does this on each tick).
  void tick();

  QSize sizeHint() const override { return {side_, side_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage idle_;
  bool sample_;
  // The editor goes with its app, perhaps before this thumbnail does; the idle image
  // shows then.
  QPointer<PlayerOptionsEditor> editor_;
  int side_;
  QImage frame_;
  QTimer* timeline_;
};

}  // namespace kd
