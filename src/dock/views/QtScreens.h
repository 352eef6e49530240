// The screens as Qt reports them, the primary one first, in the overlay's screen
// coordinates (y up from the primary screen's bottom left), with the device pixel ratio
// as backing scale and the refresh rate.
#pragma once

#include "dock/overlay/OverlaySurfaces.h"

#include <QObject>

class QScreen;

#include <vector>

namespace kd::dock {

// A screen's frame in the overlay's coordinates, from its geometry and the primary
// screen's, both in Qt's global coordinates (which may begin anywhere).
QRectF screenFrame(const QRect& geometry, const QRect& primary);

class QtScreens final : public QObject, public ScreenList {
  Q_OBJECT
 public:
  QtScreens();

  std::span<const OverlayScreen> screens() const override { return screens_; }
  platform::Subscription onChange(std::function<void()> changed) override;

 private:
  void refresh();
  void watch(QScreen* screen);

  std::vector<OverlayScreen> screens_;
  std::vector<std::pair<int, std::function<void()>>> observers_;
  int nextObserver_ = 0;
};

}  // namespace kd::dock
