/*
 * Keeps a search loop going while observed. search() looks up the Finder's process on the calling
 * thread and runs the probe on the pool's thread; the answer is queued back to received(), which
 * updates `copying` and starts the pause, whose end calls search() again. Starting, stopping and
 * destruction advance generation_, so a late answer neither changes the state nor restarts the
 * loop.
 */
#include "live/finder/copy/FinderCopyActivity.h"

#include "live/finder/copy/FinderCopyProbe.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

namespace kd {

FinderCopyActivity::FinderCopyActivity(const platform::DesktopServices& desktop, platform::SystemPlaces places,
                                       double pause)
    : desktop_(desktop), places_(std::move(places)) {
  pause_.setSingleShot(true);
  pause_.setInterval(std::chrono::milliseconds(std::lround(pause * 1000)));
  connect(&pause_, &QTimer::timeout, this, &FinderCopyActivity::search);
  searches_.setMaxThreadCount(1);
}

FinderCopyActivity::~FinderCopyActivity() {
  // The search in flight answers through this object.
  ++generation_;
  // The worker uses a bare `this`, so it has to finish before the members go.
  searches_.waitForDone();
}

void FinderCopyActivity::observe(bool on) {
  if (on) {
    if (observing_) return;
    observing_ = true;
    ++generation_;
    // The messages are read once per observation.
    probe_ = std::make_shared<const FinderCopyProbe>(desktop_, places_);
    search();
    return;
  }
  observing_ = false;
  ++generation_;
  pause_.stop();
  // A search still running holds its own reference, so the probe lives until that search ends.
  probe_.reset();
  setCopying(false);
}

void FinderCopyActivity::search() {
  if (!observing_ || !probe_) return;
  const std::optional<std::int32_t> pid = desktop_.runningApplications.firstPid(FinderCopyProbe::kBundleIdentifier);
  const std::uint64_t generation = generation_;
  // Only the answer comes back; the probe is immutable and shared read-only.
  searches_.start([this, probe = probe_, pid, generation] {
    const bool copying = probe->copying(pid);
    QMetaObject::invokeMethod(
        this, [this, generation, copying] { received(generation, copying); }, Qt::QueuedConnection);
  });
}

void FinderCopyActivity::received(std::uint64_t generation, bool copying) {
  if (generation != generation_ || !observing_) return;
  setCopying(copying);
  pause_.start();
}

void FinderCopyActivity::setCopying(bool copying) {
  if (copying == copying_) return;
  copying_ = copying;
  emit copyingChanged(copying);
}

}  // namespace kd
