// The program's brand mark: eight translucent petals in a ring, drawn in a square of the
// smaller side of the widget at its top left. An animated mark unfolds petal by petal
// from the centre the first time it is drawn; a still one, or any mark under Reduce
// Motion, stands assembled from the first frame. Assistive technologies pass over it.
#pragma once

#include "artwork/controls/symbols/StudioMarkDrawing.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kd {

class StudioMark : public QWidget {
  Q_OBJECT
 public:
  // Each petal eases out over kPetalSeconds, the i-th kPetalDelay × i after the first.
  static constexpr double kPetalSeconds = 0.26;
  static constexpr double kPetalDelay = 0.05;
  static constexpr int kPetals = kStudioMarkPetals;

  // `reduceMotion` and `now` (seconds) as the window has them.
  StudioMark(bool animated, std::function<bool()> reduceMotion, std::function<double()> now, QWidget* parent = nullptr);

  // How far petal `i` has unfolded `elapsed` seconds after the mark was first drawn: 0 at
  // the centre and clear, 1 in place and opaque.
  static double petalProgress(int i, double elapsed);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool still() const;

  bool animated_;
  std::function<bool()> reduceMotion_;
  std::function<double()> now_;
  std::optional<double> shown_;
  QTimer frames_;
};

}  // namespace kd
