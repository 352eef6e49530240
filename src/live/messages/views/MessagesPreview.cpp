#include "live/messages/views/MessagesPreview.h"

#include "live/badges/views/EditorDockBadge.h"
#include "live/messages/views/MessagesActivity.h"
#include "live/messages/views/MessagesSample.h"
#include "platform/MotionPreferences.h"

#include <cmath>

namespace kd {

MessagesPreview::MessagesPreview(MessagesActivity& tiles, const platform::Clock& clock,
                                 platform::MotionPreferences& motion, const Renderers& renderers, QWidget* parent)
    : QWidget(parent),
      tiles_(tiles),
      motion_(motion),
      sample_(new MessagesSample(renderers, this)),
      badge_(previewDockBadge(*this, side_, clock, motion)) {
  timer_.setInterval(1000 / 24);
  connect(&timer_, &QTimer::timeout, this, &MessagesPreview::tick);
  connect(&tiles_, &MessagesActivity::changed, this, &MessagesPreview::changed);
  motionChanged_ = motion_.onChange([this] { changed(); });
  changed();
}

void MessagesPreview::setOptions(const MessagesOptions& options) {
  if (options == options_) return;
  options_ = options;
  changed();
}

void MessagesPreview::setApp(const LocalApp& app) {
  if (app == app_) return;
  app_ = app;
  changed();
}

void MessagesPreview::setSide(double side) {
  if (side == side_) return;
  side_ = side;
  badge_->setSide(side);
  place();
}

void MessagesPreview::tick() { sample_->refresh(tiles_, options_, app_); }

void MessagesPreview::resizeEvent(QResizeEvent*) { place(); }

void MessagesPreview::changed() {
  const bool moves = tiles_.showsDots() || tiles_.arrivalStart().has_value() || app_.hasLiveFinish();
  if (moves && !motion_.reduceMotion()) {
    if (!timer_.isActive()) timer_.start();
  } else {
    timer_.stop();
  }
  tick();
}

void MessagesPreview::place() {
  const int side = static_cast<int>(std::lround(side_));
  sample_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

}  // namespace kd
