// The editor's live preview of a water-styled look: the scene's artwork under moving
// water at 30 frames a second, tilted with the laptop when the look follows the tilt, its
// level animated by a ramp, and the badges of the shown percentage over it. It draws
// nothing while hidden or not exposed, and lets clicks through.
#pragma once

#include "platform/MediaTime.h"
#include "water/WaterFillRamp.h"
#include "water/WaterPreviewScene.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kd {

class WaterPreview : public QWidget {
  Q_OBJECT

 public:
  // `roll` reads the motion sensor's roll (not finite: no reading).
  WaterPreview(std::shared_ptr<WaterPreviewScene> scene, const platform::Clock& clock, std::function<double()> roll,
               QWidget* parent = nullptr);

  void setScene(std::shared_ptr<WaterPreviewScene> scene);
  void setRamp(std::optional<WaterFillRamp> ramp);

  // Renders one frame for the clock's time; nothing while hidden or not exposed.
  void tick();

  double slope() const { return slope_; }
  // The last frame rendered; null before the first.
  const QImage& frame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::shared_ptr<WaterPreviewScene> scene_;
  const platform::Clock& clock_;
  std::function<double()> roll_;
  std::optional<WaterFillRamp> ramp_;
  double slope_ = 0;
  double lastTime_;
  QImage frame_;
  QTimer timer_;  // 30 frames a second while shown
};

}  // namespace kd
