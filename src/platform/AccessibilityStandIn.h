// The stand-in desktop's accessibility: reads, writes and observers over the scripted
// trees, failing with the platform's codes where the real system would, and answering
// late where an element's "latency" says so.
#pragma once

#include "platform/Accessibility.h"

#include <string>

namespace kd::platform {

struct StandInDesktopShared;

// One attribute write the code under test asked for.
struct AXWriteRecord {
  AXElement element;
  std::string attribute;
  AXValue value;

  bool operator==(const AXWriteRecord&) const = default;
};

class AccessibilityStandIn final : public Accessibility {
 public:
  explicit AccessibilityStandIn(StandInDesktopShared& shared) : shared_(shared) {}

  AXElement applicationElement(std::int32_t pid) override;
  void setMessagingTimeout(const AXElement& element, double seconds) override;
  AXRead copyAttribute(const AXElement& element, std::string_view attribute) override;
  void readAttribute(const AXElement& element, std::string_view attribute, AXRead& into) override;
  AXMultiRead copyAttributes(const AXElement& element, std::span<const std::string_view> attributes) override;
  AXError attributeValueCount(const AXElement& element, std::string_view attribute, std::size_t& count) override;
  AXRead copyAttributeValues(const AXElement& element, std::string_view attribute, std::size_t index,
                             std::size_t maxCount) override;
  AXRead elementAtPosition(const AXElement& application, QPointF point) override;
  AXError setAttribute(const AXElement& element, std::string_view attribute, const AXValue& value) override;
  std::unique_ptr<AXObserver> createObserver(std::int32_t pid, AXNotificationHandler handler) override;

 private:
  class Observer;
  // The element's own time-out, else its application's, else the platform's default;
  // under the lock.
  double timeout(const AXElement& element) const;

  StandInDesktopShared& shared_;
};

}  // namespace kd::platform
