// The editor's animated Messages live icon: the presenter's bubble, dots and hop at
// up to 24 frames a second, framed to the icon's side and centred, with the editor's
// sample Dock badge over it. Under Reduce Motion it shows a still frame; otherwise it
// rests only while no dots show, no hop runs and the app needs no live finish.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "live/messages/records/MessagesOptions.h"
#include "platform/Subscription.h"
#include "records/LocalApp.h"

#include <QTimer>
#include <QWidget>

namespace kd {

namespace platform {
class Clock;
class MotionPreferences;
}  // namespace platform

class EditorDockBadge;
class MessagesActivity;
class MessagesSample;

class MessagesPreview : public QWidget {
 public:
  MessagesPreview(MessagesActivity& tiles, const platform::Clock& clock, platform::MotionPreferences& motion,
                  const Renderers& renderers, QWidget* parent = nullptr);

  void setOptions(const MessagesOptions& options);
  void setApp(const LocalApp& app);
  // The icon's side in points.
  void setSide(double side);

  // The sample badge; the editor sets its state.
  EditorDockBadge* badge() const { return badge_; }
  MessagesSample* sample() const { return sample_; }
  bool animating() const { return timer_.isActive(); }
  // One frame, as the timer fires.
  void tick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void changed();
  void place();

  MessagesActivity& tiles_;
  platform::MotionPreferences& motion_;
  MessagesOptions options_;
  LocalApp app_;
  double side_ = 128;
  MessagesSample* sample_;
  EditorDockBadge* badge_;
  // At most 24 frames a second, the presenter's own rate.
  QTimer timer_;
  platform::Subscription motionChanged_;
};

}  // namespace kd
