// Plays a thinking animation's sprite sheet in the editor: one cell after another over
// 2 s, repeating, in phase with the date the animation started. A sheet is installed
// once; the same sheet again changes nothing. Clicks pass through.
#pragma once

#include "live/ai/strip/ThinkingStrip.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kd {

class WaterThinkingPreview : public QWidget {
  Q_OBJECT

 public:
  static constexpr double period = 2;  // seconds for all the frames

  explicit WaterThinkingPreview(std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc,
                                QWidget* parent = nullptr);

  // Plays `strip` from `started` (a date in the future: from its first frame now),
  // unless its sheet is the one playing already.
  void setStrip(const ThinkingStrip& strip, const QDateTime& started);

  // The cell shown now; 0 without frames.
  int currentFrame() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::function<QDateTime()> now_;
  ThinkingStrip strip_;
  QDateTime started_;
  QTimer timer_;  // one repaint per frame of the strip while shown
};

}  // namespace kd
