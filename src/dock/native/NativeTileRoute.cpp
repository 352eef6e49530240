/*
 * Decides on each update whether the owner's frames go to a native tile or to its panels. An
 * unsuitable application drops the tile and a changed pid replaces it; otherwise the existing tile
 * is fed, or one is opened once retryAfter_ has passed. A failure in update and one found by a
 * tile's timer both lead to that same wait.
 */
#include "dock/native/NativeTileRoute.h"

#include "dock/native/DockRendering.h"
#include "platform/MainThread.h"

#include <QtGlobal>

namespace kd {

namespace {

// After a failed or refused open, or a broken tile, the next open waits this long.
constexpr double kRetrySpacing = 1;

}  // namespace

NativeTileRoute::NativeTileRoute(const NativeTileContext& context, int maximumSide)
    : context_(context), maximumSide_(maximumSide) {
  KD_ASSERT_MAIN_THREAD();
}

NativeTileRoute::~NativeTileRoute() = default;

bool NativeTileRoute::update(const std::optional<NativeTileApp>& app, double rate, FrameSource frame) {
  KD_ASSERT_MAIN_THREAD();
  Q_ASSERT(rate > 0);
  if (!app || (app->terminated && app->terminated()) || !context_.rendering.allowsNativeTiles(app->bundlePath)) {
    reset();
    return false;
  }
  if (pid_ != app->pid) {
    // Resetting also clears retryAfter_, so a relaunched application does not wait out its
    // predecessor's delay.
    reset();
    pid_ = app->pid;
  }
  const double now = context_.now();
  if (!tile_) {
    if (now < retryAfter_) return busy_;
    busy_ = false;
    if (!context_.toolPath.empty()) {
      if (KDNativeTile* destination = context_.open(app->pid, context_.toolPath.c_str(), busy_)) {
        tile_ =
            std::make_unique<NativeProcessTile>(context_, *app, maximumSide_, destination, [this] { tileFailed(); });
      }
    }
    retryAfter_ = now + kRetrySpacing;
    if (!tile_) return busy_;
  }
  tile_->setFrameSource(std::move(frame));
  if (!tile_->present()) {
    tile_.reset();
    retryAfter_ = now + kRetrySpacing;
    return false;
  }
  tile_->setFrameInterval(1 / rate);
  return true;
}

void NativeTileRoute::reset() {
  KD_ASSERT_MAIN_THREAD();
  tile_.reset();
  pid_.reset();
  busy_ = false;
  retryAfter_ = 0;
}

void NativeTileRoute::tileFailed() {
  // Called from one of the tile's own timers, which must not be deleted under it.
  tile_->stopTimers();
  // Ownership passes to the event loop: tile_ is null at once, while the tile's destructor runs
  // later.
  tile_.release()->deleteLater();
  retryAfter_ = context_.now() + kRetrySpacing;
}

}  // namespace kd
