#include "dock/native/NativeProcessTile.h"

#include "platform/MainThread.h"

#include <chrono>
#include <cmath>

namespace kd {

namespace {

// While neither the Dock nor the switcher is visible, frames are taken at most this often.
constexpr double kHiddenFrameSpacing = 0.22;
// An unchanged image is resubmitted at most this often.
constexpr double kResubmitSpacing = 1;
// Whether the application still runs is checked at most this often.
constexpr double kProcessCheckSpacing = 1;
constexpr std::chrono::milliseconds kDeferredRetry(1000 / 30);
// A deferred frame waits for the next timer tick instead when ticks come this often.
constexpr double kRetryBelowInterval = 0.1;

}  // namespace

NativeProcessTile::NativeProcessTile(const NativeTileContext& context, NativeTileApp app, int maximumSide,
                                     KDNativeTile* destination, std::function<void()> failed)
    : context_(context),
      app_(std::move(app)),
      maximumSide_(maximumSide),
      destination_(destination),
      failed_(std::move(failed)) {
  KD_ASSERT_MAIN_THREAD();
  retryTimer_.setSingleShot(true);
  retryTimer_.setTimerType(Qt::PreciseTimer);
  retryTimer_.setInterval(kDeferredRetry);
  // The timers belong to this tile and die with it, so their callbacks never outlive it.
  retryTimer_.callOnTimeout([this] {
    if (!present()) failed_();
  });
}

NativeProcessTile::~NativeProcessTile() {
  stopTimers();
  context_.close(destination_);
}

void NativeProcessTile::stopTimers() {
  if (timer_) timer_->stop();
  retryTimer_.stop();
}

void NativeProcessTile::setFrameInterval(double seconds) {
  if (seconds == frameInterval_) return;
  frameInterval_ = seconds;
  auto timer = std::make_unique<QTimer>();
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(std::chrono::milliseconds(std::llround(seconds * 1000)));
  timer->callOnTimeout([this] {
    if (present()) return;
    timer_->stop();
    failed_();
  });
  timer->start();
  timer_ = std::move(timer);
}

bool NativeProcessTile::present() {
  KD_ASSERT_MAIN_THREAD();
  const double now = context_.now();
  if (now - lastProcessCheck_ >= kProcessCheckSpacing) {
    if (app_.terminated && app_.terminated()) return false;
    lastProcessCheck_ = now;
  }
  if (lastImage_ && now - lastFrameCheck_ < kHiddenFrameSpacing && !context_.surfaceVisible(now)) return true;

  lastFrameCheck_ = now;
  const std::optional<QImage> image = frame_ ? frame_() : std::nullopt;
  if (!image) return true;
  // The very same image (shared pixels) only once a second.
  if (lastImage_ && image->cacheKey() == lastImage_->cacheKey() && now - lastSubmission_ < kResubmitSpacing) {
    return true;
  }
  if (image->isNull()) return false;

  bool deferred = false;
  if (!context_.draw(destination_, *image, static_cast<unsigned>(maximumSide_), deferred)) return false;
  if (deferred) {
    lastFrameCheck_ = kNever;
    if (!retryTimer_.isActive() && (!lastImage_ || frameInterval_ > kRetryBelowInterval)) retryTimer_.start();
    return true;
  }
  retryTimer_.stop();
  lastImage_ = *image;
  lastSubmission_ = now;
  return true;
}

}  // namespace kd
