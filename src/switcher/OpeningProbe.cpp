/*
 * Searches for the switcher's list and buttons in single ticks, and runs a repeating job on a
 * worker thread. Callers swap or clear the job under the mutex and wake the thread; the job itself
 * runs with the mutex released, and a job number tells the loop whether it was replaced meanwhile.
 */
#include "switcher/OpeningProbe.h"

#include <pthread.h>

namespace kd::switcher {

// Fast mode falls back to the hit test when the children hold no list. A found list may come with
// no buttons; if only targets 0 and 2 match, the pairs carry 0 and 2.
std::optional<ProbeFound> probeTick(platform::Accessibility& ax, const ProbeSearch& search) {
  std::optional<platform::AXElement> list;
  if (search.fast) list = switcherListAmongChildren(ax, search.dock);
  if (!list) list = switcherListAt(ax, search.dock, search.hitPoint);
  if (!list) return std::nullopt;
  ProbeFound found{*list, {}};
  for (std::size_t i = 0; i < search.targets.size(); ++i) {
    if (auto button = search.targets[i].find(ax, *list)) found.buttons.emplace_back(i, std::move(*button));
  }
  return found;
}

// thread_ is the last member declared, so the mutex and the state run() uses exist before it
// starts.
ProbeWorker::ProbeWorker() : thread_([this] { run(); }) {}

ProbeWorker::~ProbeWorker() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  // Waits for a tick in progress to return, so a tick must not destroy its own worker.
  thread_.join();
}

void ProbeWorker::arm(Clock::time_point first, std::function<bool()> tick) {
  {
    const std::lock_guard lock(mutex_);
    job_ = std::move(tick);
    ++jobId_;
    next_ = first;
  }
  wake_.notify_all();
}

// Does not wait for a tick already running; it only prevents further ones.
void ProbeWorker::cancel() {
  {
    const std::lock_guard lock(mutex_);
    job_ = nullptr;
    ++jobId_;
  }
  wake_.notify_all();
}

bool ProbeWorker::armed() const {
  const std::lock_guard lock(mutex_);
  return static_cast<bool>(job_);
}

void ProbeWorker::run() {
  // Linux allows 15 characters, so the thread shows as "Kaleidrop.switc"; a longer name would be
  // refused.
  pthread_setname_np(pthread_self(), std::string(kThreadName).substr(0, 15).c_str());
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!job_) {
      wake_.wait(lock);
      continue;
    }
    if (Clock::now() < next_) {
      wake_.wait_until(lock, next_);
      continue;
    }
    const std::uint64_t id = jobId_;
    const std::function<bool()> job = job_;
    // Counted from the planned time, not from now, so the length of a tick does not add up as
    // drift.
    next_ += kPeriod;
    lock.unlock();
    const bool more = job();
    lock.lock();
    // The job was replaced or cancelled during the tick, so its answer must not clear the new job
    // or move its start time.
    if (id != jobId_) continue;
    if (!more) job_ = nullptr;
    // Late ticks are not made up: the next one is a period after this one at the latest.
    if (next_ < Clock::now() - kLeeway) next_ = Clock::now() + kPeriod;
  }
}

}  // namespace kd::switcher
