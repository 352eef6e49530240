// The editor's preview of a finished live frame: a view that owns its own LiveFinish,
// finishes each frame it is given as an editor preview at least 256 pixels wide, and
// draws the result into the largest centred square of its bounds.
#pragma once

#include "finish/LiveFinish.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

namespace kd {

// The largest square that fits `bounds`, centred in it.
QRectF centredSquare(const QRectF& bounds);

class FinishedPreview : public QWidget {
  Q_OBJECT
 public:
  explicit FinishedPreview(Renderers renderers = {}, QWidget* parent = nullptr);

  // Finishes `frame` for `app`; redraws when the finished image changed.
  void setFrame(const QImage& frame, const LocalApp& app);
  // The finished image drawn; null before the first frame.
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveFinish finish_;
  QImage image_;
};

}  // namespace kd
