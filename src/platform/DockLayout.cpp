/*
 * Matches dock items to applications, computes where a sliding dock's icons are, and hands the
 * latest layout from the thread that publishes it to the threads that read it. Readers get a
 * shared pointer to a constant layout, which stays whole while a newer one replaces it.
 */
#include "platform/DockLayout.h"

#include "platform/RealDockState.h"
#include "platform/ResolvedPath.h"

#include <algorithm>
#include <cmath>

namespace kd::platform {

bool showsApplication(const DockLayoutItem& item, const std::string& path) {
  const std::string id = desktopFileId(path);
  // Without the check for empty, a path with no id would match every item that has none.
  if (!id.empty() && id == item.desktopId) return true;
  return !item.path.empty() && resolvedPath(item.path) == resolvedPath(path);
}

double DockSlide::offset(double time) const {
  // A slide of no length counts as finished.
  const double u = seconds > 0 ? std::clamp((time - start) / seconds, 0.0, 1.0) : 1.0;
  const double away = hides ? u : 1 - u;
  // With distance 48, halfway through hiding gives 48 × 0.125 = 6; a quarter into returning gives
  // 48 × 0.421875 = 20.25, floored to 20.
  return std::floor(distance * away * away * away);
}

QRectF slidFrame(const QRectF& frame, ScreenEdge edge, double offset) {
  switch (edge) {
    case ScreenEdge::bottom:
      return frame.translated(0, offset);
    case ScreenEdge::top:
      return frame.translated(0, -offset);
    case ScreenEdge::left:
      return frame.translated(-offset, 0);
    case ScreenEdge::right:
      return frame.translated(offset, 0);
  }
  return frame;
}

void DockLayoutFeed::publish(std::optional<DockLayout> layout) {
  std::vector<std::function<void()>> subscribers;
  {
    std::lock_guard lock(mutex_);
    current_.reset();
    if (layout) {
      layout->generation = ++generation_;
      current_ = std::make_shared<const DockLayout>(std::move(*layout));
    }
    // Copied so that the calls run unlocked: a subscriber may call current() or cancel itself
    // without deadlock.
    for (const auto& subscriber : subscribers_) subscribers.push_back(subscriber.second);
  }
  for (const auto& published : subscribers) published();
}

std::shared_ptr<const DockLayout> DockLayoutFeed::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

Subscription DockLayoutFeed::onPublish(std::function<void()> published) const {
  std::lock_guard lock(mutex_);
  const std::uint64_t id = ++lastSubscriber_;
  subscribers_.emplace_back(id, std::move(published));
  return Subscription([this, id] {
    std::lock_guard cancelled(mutex_);
    std::erase_if(subscribers_, [id](const auto& subscriber) { return subscriber.first == id; });
  });
}

}  // namespace kd::platform
