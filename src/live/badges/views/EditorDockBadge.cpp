/*
 * Keeps one child view over the host in step with a badge state. The setters store a change and
 * pass it on: state and switcher go through update(), which creates, refreshes or deletes the view
 * and runs the timer, while a new side only needs place(). Each timer tick sets the view's time
 * from the clock, so a late tick skips ahead and does not slow the motion.
 */
#include "live/badges/views/EditorDockBadge.h"

#include "live/badges/views/BadgeView.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kd {
namespace {

// The still frame shown under Reduce Motion.
constexpr double kStillTime = 0.4;

bool moves(const EditorBadgeState& state) {
  return state.count >= 1 && state.heat > 0 && state.effect != BadgeEffect::off && state.effect != BadgeEffect::wax;
}

}  // namespace

EditorDockBadge::EditorDockBadge(QWidget& host, double side, const platform::Clock& clock,
                                 platform::MotionPreferences& motion)
    : QObject(&host), host_(host), side_(side), clock_(clock), motion_(motion) {
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, &EditorDockBadge::tick);
  // A change of the motion preference has to start or stop the timer, which update() decides.
  motionChanged_ = motion_.onChange([this] { update(); });
  host_.installEventFilter(this);
}

void EditorDockBadge::setState(const EditorBadgeState& state) {
  if (state == state_) return;
  state_ = state;
  update();
}

void EditorDockBadge::setSwitcher(bool switcher) {
  if (switcher == switcher_) return;
  switcher_ = switcher;
  update();
}

void EditorDockBadge::setSide(double side) {
  if (side == side_) return;
  side_ = side;
  place();
}

void EditorDockBadge::tick() {
  if (view_ == nullptr) return;
  const bool reduce = motion_.reduceMotion();
  view_->time = reduce ? kStillTime : std::max(0.0, clock_.mediaTime() - state_.start);
  view_->reduceMotion = reduce;
  view_->update();
}

bool EditorDockBadge::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &host_ && event->type() == QEvent::Resize) place();
  // Returning false lets the host still handle its own resize.
  return false;
}

void EditorDockBadge::update() {
  if (state_.count < 1) {
    // Nothing shows and nothing is left for a screen reader.
    timer_.stop();
    // The QPointer turns null with the deletion, so a later count of 1 or more builds a new view.
    delete view_;
    return;
  }
  if (view_ == nullptr) {
    view_ = new BadgeView(&host_);
    view_->clock = &clock_;
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->setFocusPolicy(Qt::NoFocus);
    place();
    view_->show();
  }
  view_->raise();
  view_->state = state_;
  view_->switcher = switcher_;
  view_->setAccessibleName(badgeSpokenLabel(state_));
  if (moves(state_) && !motion_.reduceMotion()) {
    timer_.start();
  } else {
    timer_.stop();
  }
  // Draws one frame at once; with the timer stopped this is the only tick that shows the new
  // state.
  tick();
}

void EditorDockBadge::place() {
  if (view_ == nullptr) return;
  // A side of 64 gives 84.48, rounded to 84; in a host 100 wide the view then starts at x = 8.
  const int box = static_cast<int>(std::lround(side_ * 1.32));
  view_->setGeometry(static_cast<int>(std::lround((host_.width() - box) / 2.0)),
                     static_cast<int>(std::lround((host_.height() - box) / 2.0)), box, box);
}

EditorDockBadge* previewDockBadge(QWidget& preview, double side, const platform::Clock& clock,
                                  platform::MotionPreferences& motion) {
  return new EditorDockBadge(preview, side, clock, motion);
}

}  // namespace kd
