// The editor's animated sample badge laid over a preview of an icon: a BadgeView
// 1.32 times the icon's side, centred on the preview, that lets clicks through to the
// preview and is one accessibility element ("Dock badge, 12345"). The host (the
// preview stage, the Mail and Messages previews) sets the state and whether the
// preview shows the app-switcher button. Below count 1 there is no view at all.
#pragma once

#include "live/badges/EditorBadgeState.h"
#include "live/badges/views/BadgeView.h"
#include "platform/Subscription.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace kd {

namespace platform {
class Clock;
class MotionPreferences;
}  // namespace platform

class EditorDockBadge : public QObject {
 public:
  // Lays the badge over `host` for an icon of `side` points; the host owns it.
  EditorDockBadge(QWidget& host, double side, const platform::Clock& clock, platform::MotionPreferences& motion);

  const EditorBadgeState& state() const { return state_; }
  void setState(const EditorBadgeState& state);
  bool switcher() const { return switcher_; }
  void setSwitcher(bool switcher);
  void setSide(double side);

  // The painted badge; null while the count is below 1.
  BadgeView* view() const { return view_; }
  // The frame timer runs: some effect moves and motion is not reduced.
  bool animating() const { return timer_.isActive(); }
  // One frame: the time since the state's start (0.4 s under Reduce Motion) and a repaint.
  void tick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void update();
  void place();

  QWidget& host_;
  double side_;
  const platform::Clock& clock_;
  platform::MotionPreferences& motion_;
  EditorBadgeState state_;
  bool switcher_ = false;
  QPointer<BadgeView> view_;
  // At most 20 frames a second, as fine as the effects' motion needs.
  QTimer timer_;
  platform::Subscription motionChanged_;
};

// Lays the sample badge over `preview`, an icon of `side` points.
EditorDockBadge* previewDockBadge(QWidget& preview, double side, const platform::Clock& clock,
                                  platform::MotionPreferences& motion);

}  // namespace kd
