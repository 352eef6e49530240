// The native way of showing one owner's artwork for one running application: opens the
// application's native Dock tile, paces frames, retries after failures and gives the
// tile back. Owners call update whenever they like; while it answers true they show no
// overlay panels. Main thread only.
#pragma once

#include "dock/native/NativeProcessTile.h"
#include "dock/native/NativeTileApp.h"
#include "dock/native/NativeTileContext.h"

#include <memory>
#include <optional>

namespace kd {

class NativeTileRoute {
 public:
  using FrameSource = NativeProcessTile::FrameSource;

  // `maximumSide`: the largest bitmap side in pixels the route sends.
  explicit NativeTileRoute(const NativeTileContext& context, int maximumSide = 256);
  // Gives the tile back.
  ~NativeTileRoute();
  NativeTileRoute(const NativeTileRoute&) = delete;
  NativeTileRoute& operator=(const NativeTileRoute&) = delete;

  // Opens or keeps the native tile of `app` and presents frames from `frame` (which
  // replaces the previous source) `rate` times a second. True: the owner must not show
  // its panels (the tile is native, or another writer serves the application); false:
  // the owner uses its panels. Requires: rate > 0.
  bool update(const std::optional<NativeTileApp>& app, double rate, FrameSource frame);
  // Drops the tile (the Dock gets its own back) and forgets the process.
  void reset();

  int maximumSide() const { return maximumSide_; }
  const NativeProcessTile* tile() const { return tile_.get(); }
  std::optional<pid_t> pid() const { return pid_; }
  // Media time before which no new open is attempted.
  double retryAfter() const { return retryAfter_; }
  // The last open found the application served by another writer.
  bool busy() const { return busy_; }

 private:
  void tileFailed();

  const NativeTileContext& context_;
  int maximumSide_;
  std::unique_ptr<NativeProcessTile> tile_;
  std::optional<pid_t> pid_;
  double retryAfter_ = 0;
  bool busy_ = false;
};

}  // namespace kd
