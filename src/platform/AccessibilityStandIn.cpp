/*
 * Answers accessibility requests from the scripted trees held in the shared desktop state. A
 * request takes the shared mutex, records itself in a counter or the write log, finds its node
 * through `trees.lookUp` and prepares its answer. It copies the node's latency and the timeout in
 * force, releases the mutex, and then waits in `answered`, where a late answer becomes
 * `cannotComplete`. The count and range calls build on `copyAttribute` and so share its counting
 * and waiting. Observers keep their registrations in a record that `createObserver` also hands to
 * the shared state.
 */
#include "platform/AccessibilityStandIn.h"

#include "platform/StandInDesktopShared.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kd::platform {
namespace {

// The platform's messaging timeout for an element nobody set one on.
constexpr double kDefaultMessagingTimeout = 6;

// A request that takes `latency` to answer: waits, outside the lock, for the answer or
// for the timeout, whichever comes first. False when the timeout came first.
bool answered(double latency, double timeout) {
  // An immediate answer succeeds even with a timeout of zero. Otherwise a latency of 0.05 against
  // a timeout of 0.005 sleeps 0.005 seconds and fails, while equal values count as answered.
  if (latency <= 0) return true;
  const double wait = std::min(latency, timeout);
  std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  return latency <= timeout;
}

// The caller holds the shared lock. A key string is built when an attribute is first counted;
// later reads find the entry by the view alone.
void countRead(StandInDesktopShared& shared, std::string_view attribute) {
  auto it = shared.reads.find(attribute);
  if (it == shared.reads.end()) it = shared.reads.emplace(std::string(attribute), 0).first;
  ++it->second;
}

}  // namespace

// Refers to the shared state without owning it, so that state must outlive the observer.
class AccessibilityStandIn::Observer final : public AXObserver {
 public:
  Observer(StandInDesktopShared& shared, std::shared_ptr<ObserverRegistrations> registrations)
      : shared_(shared), registrations_(std::move(registrations)) {}
  ~Observer() override {
    {
      // The registrations go first, under the lock, so that a later change finds none here by the
      // time the context is deleted.
      std::lock_guard lock(shared_.mutex);
      registrations_->registrations.clear();
    }
    deleteContext(registrations_->listener->context);
  }

  AXError add(const AXElement& element, const std::string& notification) override {
    std::lock_guard lock(shared_.mutex);
    if (element.pid != registrations_->pid) return AXError::illegalArgument;
    AXError error = AXError::success;
    if (!shared_.trees.lookUp(shared_.state, element, error)) return error;
    registrations_->registrations.push_back({element, notification});
    return AXError::success;
  }

 private:
  StandInDesktopShared& shared_;
  std::shared_ptr<ObserverRegistrations> registrations_;
};

double AccessibilityStandIn::timeout(const AXElement& element) const {
  // Set on the application element, a time-out holds for every element of it.
  if (auto it = shared_.timeouts.find({element.pid, element.id}); it != shared_.timeouts.end()) return it->second;
  if (auto it = shared_.timeouts.find({element.pid, 0}); it != shared_.timeouts.end()) return it->second;
  return kDefaultMessagingTimeout;
}

AXElement AccessibilityStandIn::applicationElement(std::int32_t pid) { return {pid, 0}; }

void AccessibilityStandIn::setMessagingTimeout(const AXElement& element, double seconds) {
  std::lock_guard lock(shared_.mutex);
  shared_.timeouts[{element.pid, element.id}] = seconds;
}

AXRead AccessibilityStandIn::copyAttribute(const AXElement& element, std::string_view attribute) {
  AXRead read;
  readAttribute(element, attribute, read);
  return read;
}

void AccessibilityStandIn::readAttribute(const AXElement& element, std::string_view attribute, AXRead& into) {
  double latency = 0, wait = 0;
  {
    std::lock_guard lock(shared_.mutex);
    countRead(shared_, attribute);
    const FlatNode* node = shared_.trees.lookUp(shared_.state, element, into.error);
    // A failed lookup returns at once, without waiting, and leaves the earlier value in `into`
    // beside the new error code.
    if (!node) return;
    shared_.trees.attribute(element.pid, *node, attribute, into);
    // The node belongs to the shared state, so its latency is copied while the lock is still held.
    latency = node->node->latency;
    wait = timeout(element);
  }
  // Replaces the answer already written above, value included, so a timed-out read carries no
  // data.
  if (!answered(latency, wait)) into = {AXError::cannotComplete, {}};
}

AXMultiRead AccessibilityStandIn::copyAttributes(const AXElement& element,
                                                 std::span<const std::string_view> attributes) {
  AXMultiRead result;
  double latency = 0, wait = 0;
  {
    std::lock_guard lock(shared_.mutex);
    for (std::string_view attribute : attributes) countRead(shared_, attribute);
    const FlatNode* node = shared_.trees.lookUp(shared_.state, element, result.error);
    if (!node) return result;
    // This refusal covers the whole request and skips the latency. Single reads do not consult the
    // flag, so a caller can fall back to them.
    if (!node->node->combinedReads) return {AXError::failure, {}};
    for (std::string_view attribute : attributes) {
      // An attribute's failure stays in its own entry, which keeps the entries aligned with the
      // names.
      shared_.trees.attribute(element.pid, *node, attribute, result.values.emplace_back());
    }
    latency = node->node->latency;
    wait = timeout(element);
  }
  if (!answered(latency, wait)) return {AXError::cannotComplete, {}};
  return result;
}

AXError AccessibilityStandIn::attributeValueCount(const AXElement& element, std::string_view attribute,
                                                  std::size_t& count) {
  // Fetches the whole list to measure it, so a count is tallied and delayed like a read. `count`
  // is written only on success.
  const AXRead read = copyAttribute(element, attribute);
  if (!read.ok()) return read.error;
  const auto* list = std::get_if<std::vector<AXElement>>(&read.value);
  if (!list) return AXError::illegalArgument;
  count = list->size();
  return AXError::success;
}

AXRead AccessibilityStandIn::copyAttributeValues(const AXElement& element, std::string_view attribute,
                                                 std::size_t index, std::size_t maxCount) {
  AXRead read = copyAttribute(element, attribute);
  if (!read.ok()) return read;
  auto* list = std::get_if<std::vector<AXElement>>(&read.value);
  if (!list) return {AXError::illegalArgument, {}};
  // Both ends are clamped: with two entries, index 1 and a maximum of 5 give the range from 1 to
  // 2, and index 7 gives an empty one. Comparing `maxCount` with the remaining length avoids an
  // overflow in `from + maxCount`.
  const std::size_t from = std::min(index, list->size());
  const std::size_t to = from + std::min(maxCount, list->size() - from);
  return {AXError::success, std::vector<AXElement>(list->begin() + static_cast<std::ptrdiff_t>(from),
                                                   list->begin() + static_cast<std::ptrdiff_t>(to))};
}

AXRead AccessibilityStandIn::elementAtPosition(const AXElement& application, QPointF point) {
  AXRead read;
  double latency = 0, wait = 0;
  {
    std::lock_guard lock(shared_.mutex);
    ++shared_.positionQueries;
    const FlatNode* node = shared_.trees.lookUp(shared_.state, application, read.error);
    if (!node) return read;
    const FlatNode* found = shared_.trees.hit(application.pid, *node, point);
    read = found ? AXRead{AXError::success, AXElement{application.pid, found->id}} : AXRead{AXError::noValue, {}};
    latency = node->node->latency;
    wait = timeout(application);
  }
  if (!answered(latency, wait)) return {AXError::cannotComplete, {}};
  return read;
}

AXError AccessibilityStandIn::setAttribute(const AXElement& element, std::string_view attribute, const AXValue& value) {
  AXError error = AXError::failure;
  double latency = 0, wait = 0;
  {
    std::lock_guard lock(shared_.mutex);
    // Logged before any check, so refused and timed-out writes appear in the record too.
    shared_.writes.push_back({element, std::string(attribute), value});
    const FlatNode* node = shared_.trees.lookUp(shared_.state, element, error);
    if (!node) return error;
    const bool settable =
        element.id == 0 && attribute == "AXManualAccessibility" && std::holds_alternative<bool>(value);
    // The one accepted write is a Boolean on the application element, and it is acknowledged
    // without changing the tree.
    if (!settable) return AXError::attributeUnsupported;
    latency = node->node->latency;
    wait = timeout(element);
  }
  return answered(latency, wait) ? AXError::success : AXError::cannotComplete;
}

std::unique_ptr<AXObserver> AccessibilityStandIn::createObserver(std::int32_t pid, AXNotificationHandler handler) {
  std::lock_guard lock(shared_.mutex);
  if (!runningApplication(shared_.state, pid)) return nullptr;
  auto registrations = std::make_shared<ObserverRegistrations>();
  registrations->pid = pid;
  // The new QObject belongs to the calling thread, which ties delivery to the thread that creates
  // the observer.
  registrations->listener = std::make_shared<Listener<AXElement, std::string>>(
      Listener<AXElement, std::string>{new QObject, std::move(handler)});
  shared_.observers.push_back(registrations);
  return std::make_unique<Observer>(shared_, std::move(registrations));
}

}  // namespace kd::platform
