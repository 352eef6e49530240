/*
 * Turns timer ticks into two published values: the page state, read on a worker thread, and the
 * fraction of the running downloads that is done. Worker reads and download handlers hold only a
 * weak pointer to the activity, and their results are queued to the main thread and applied there.
 * Since a result can arrive after the settings changed, a read carries the revision and a new
 * download the generation it began under, and it is dropped when that no longer matches.
 */
#include "live/browsers/tiles/SafariActivity.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace kd {

namespace {

using Weak = std::weak_ptr<SafariActivity*>;

// Runs `work` on the main thread with the activity, unless it is gone by then.
template <class F>
void onMain(const Weak& weak, F work) {
  // Queued even when called on the main thread, so `work` runs from the event loop and not inside
  // the caller.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [weak, work = std::move(work)]() mutable {
        if (const auto self = weak.lock()) work(**self);
      },
      Qt::QueuedConnection);
}

// A running download of Safari's: "downloading", in a ".download" bundle, under way.
bool counts(const platform::FileProgressItem& item) {
  // Only the last suffix counts, so a.zip.download passes. A total of 0 or less is left out, as it
  // gives no fraction.
  return item.kind() == platform::FileProgress::kDownloading && item.url().isLocalFile() &&
         QFileInfo(item.url().path()).suffix() == QLatin1String("download") && !item.cancelled() && !item.finished() &&
         item.totalUnitCount() > 0;
}

}  // namespace

SafariActivity::SafariActivity(const platform::DesktopServices& desktop, const platform::Clock& clock,
                               const std::string& safariPath, platform::FileProgress* downloads,
                               std::chrono::milliseconds pollInterval)
    : desktop_(desktop),
      clock_(clock),
      safari_(safariPath),
      downloads_(downloads),
      self_(std::make_shared<SafariActivity*>(this)) {
  timer_.setInterval(pollInterval);
  connect(&timer_, &QTimer::timeout, this, &SafariActivity::poll);
  reads_.setMaxThreadCount(1);
}

SafariActivity::~SafariActivity() {
  // Expires the weak pointers first, so work still queued does nothing. The wait comes last
  // because a running read uses a pointer into desktop_.
  self_.reset();
  subscriber_.reset();
  reads_.waitForDone();
}

void SafariActivity::configure(const std::optional<SafariCompass>& compass) {
  spin_ = compass && compass->spin;
  ++revision_;
  const bool downloads = compass && compass->download != SafariCompass::Download::off;
  if (!downloads) {
    if (subscriber_) {
      // Raised along with clearing the entries, so an item still queued by the old subscription
      // cannot enter the map afterwards.
      ++generation_;
      subscriber_.reset();
      transfers_.clear();
      if (progress_) {
        progress_.reset();
        emit progressChanged(progress_);
      }
    }
  } else if (!subscriber_ && downloads_) {
    subscriber_ = downloads_->subscribe(
        [weak = Weak(self_), generation = generation_](std::shared_ptr<const platform::FileProgressItem> item) {
          // Each item gets its own key, so the removal handler returned below takes out just this
          // entry.
          const QUuid id = QUuid::createUuid();
          onMain(weak, [generation, id, item = std::move(item)](SafariActivity& activity) {
            if (generation == activity.generation_) activity.transfers_[id] = item;
          });
          return [weak, id] { onMain(weak, [id](SafariActivity& activity) { activity.transfers_.erase(id); }); };
        });
  }
  if (!spin_) setPage(SafariPageState::waiting);
  if (spin_ || downloads) {
    // A running timer keeps its phase; starting it again would put off the next tick.
    if (!timer_.isActive()) timer_.start();
  } else {
    timer_.stop();
  }
  poll();
}

void SafariActivity::poll() {
  updateProgress();
  if (!spin_ || reading_) return;
  readPage();
}

void SafariActivity::updateProgress() {
  std::int64_t completed = 0;
  std::int64_t total = 0;
  for (const auto& [id, item] : transfers_) {
    if (!counts(*item)) continue;
    completed += std::max<std::int64_t>(item->completedUnitCount(), 0);
    total += item->totalUnitCount();
  }
  std::optional<double> next;
  // Weighted by size: 30 of 100 and 10 of 300 give 40 / 400 = 0.1. Without a counted item the
  // total stays 0 and the gauge is none.
  if (total > 0) next = std::clamp(static_cast<double>(completed) / static_cast<double>(total), 0.0, 1.0);
  if (next == progress_) return;
  progress_ = next;
  emit progressChanged(progress_);
}

std::optional<std::int32_t> SafariActivity::configuredSafari() const {
  const std::optional<platform::RunningApplication> safari =
      platform::firstApplication(desktop_.runningApplications, kBundleIdentifier);
  if (!safari) return std::nullopt;
  const std::optional<std::string> path =
      safari->bundlePath.empty() ? std::nullopt : std::optional<std::string>(safari->bundlePath);
  if (!safari_.matches(path)) return std::nullopt;
  return safari->pid;
}

void SafariActivity::readPage() {
  const std::optional<std::int32_t> pid = configuredSafari();
  if (!pid) {
    if (page_ != SafariPageState::waiting) setPage(SafariPageState::waiting);
    return;
  }
  reading_ = true;
  reads_.start([weak = Weak(self_), accessibility = &desktop_.accessibility, pid = *pid, revision = revision_] {
    const SafariPageState state = SafariLoading::read(*accessibility, pid);
    onMain(weak, [revision, state](SafariActivity& activity) {
      // Cleared even for an outdated result, or poll() would never start another read.
      activity.reading_ = false;
      if (revision == activity.revision_ && state != activity.page_) activity.setPage(state);
    });
  });
}

void SafariActivity::setPage(SafariPageState page) {
  const bool changed = page != page_;
  page_ = page;
  motion_.setLoading(page == SafariPageState::loading, clock_.mediaTime());
  if (changed) emit pageChanged(page);
}

}  // namespace kd
