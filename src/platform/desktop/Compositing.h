// Whether a compositing manager runs on the display, and the shape of a window. With one,
// a translucent window's clear pixels show what lies beneath; without one the X server
// puts a window's pixels on the screen as they are, alpha ignored, so clear pixels show
// black unless the window's shape leaves them out. Main thread only.
#pragma once

#include <qwindowdefs.h>
#include <QObject>
#include <QRegion>

#include <optional>

namespace kd::platform {

class Compositing : public QObject {
  Q_OBJECT
 public:
  // A compositing manager runs.
  virtual bool active() const = 0;
  // Shows only `shape` of the top-level `window` (device pixels from its top left); none
  // shows all of it again.
  virtual void clip(WId window, const std::optional<QRegion>& shape) = 0;

 signals:
  // A compositing manager started or stopped; active() says which.
  void changed();

 protected:
  using QObject::QObject;
};

}  // namespace kd::platform
