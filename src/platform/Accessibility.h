// The accessibility tree of other applications (the Dock's above all): elements,
// attribute reads and notification observers, in the platform's own terms. Attribute
// and notification names are the platform's ("AXChildren", "AXCreated").
#pragma once

#include "platform/Subscription.h"

#include <QPointF>
#include <QRectF>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kd::platform {

// The platform's result codes of accessibility calls.
enum class AXError : int {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidElement = -25202,
  cannotComplete = -25204,
  attributeUnsupported = -25205,
  apiDisabled = -25211,  // the program is not trusted
  noValue = -25212,
};

// One element of an application's tree. Equal elements are the same element; the
// element of an application as a whole has id 0.
struct AXElement {
  std::int32_t pid = 0;
  std::uint32_t id = 0;

  bool operator==(const AXElement&) const = default;
};

// A range of characters, as "AXSelectedTextRange" holds it.
struct AXTextRange {
  std::int64_t location = 0;
  std::int64_t length = 0;

  bool operator==(const AXTextRange&) const = default;
};

// A value as an attribute holds it: nothing, text, a number, a Boolean, a URL, a
// frame (x, y from the primary screen's top left, y down), an element, a list of
// elements or a text range.
using AXValue = std::variant<std::monostate, std::string, double, bool, QUrl, QRectF, AXElement, std::vector<AXElement>,
                             AXTextRange>;

struct AXRead {
  AXError error = AXError::failure;
  AXValue value;

  bool ok() const { return error == AXError::success; }
  // The value when the read succeeded with a value of type T; a value of another type
  // counts as absent, as every reader of the tree treats it.
  template <class T>
  const T* as() const {
    return ok() ? std::get_if<T>(&value) : nullptr;
  }
};

// Several attributes read in one request: on success one read per name, in order,
// each with its own code.
struct AXMultiRead {
  AXError error = AXError::failure;
  std::vector<AXRead> values;
};

// Receives the notifications registered with it, on the thread that made it (whose
// event loop must run). Destroying it stops them.
class AXObserver {
 public:
  virtual ~AXObserver() = default;
  // Asks for `notification` about `element` and every element below it.
  virtual AXError add(const AXElement& element, const std::string& notification) = 0;
};

using AXNotificationHandler = std::function<void(const AXElement& element, const std::string& notification)>;

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // The element of the application with `pid`; reads of it fail when no such
  // application has a tree.
  virtual AXElement applicationElement(std::int32_t pid) = 0;
  // How long requests to `element` may wait for an answer; set on an application's
  // element, it holds for each of its elements that has no timeout of its own.
  virtual void setMessagingTimeout(const AXElement& element, double seconds) = 0;

  virtual AXRead copyAttribute(const AXElement& element, std::string_view attribute) = 0;
  // The same read into `into`, reusing the storage of the value it holds, so that a
  // caller reading the same attributes over and over allocates nothing. On failure
  // `into.value` may keep an earlier value, which `AXRead::as` ignores.
  virtual void readAttribute(const AXElement& element, std::string_view attribute, AXRead& into) = 0;
  virtual AXMultiRead copyAttributes(const AXElement& element, std::span<const std::string_view> attributes) = 0;
  // The number of entries of a list attribute, without reading them.
  virtual AXError attributeValueCount(const AXElement& element, std::string_view attribute, std::size_t& count) = 0;
  // Up to `maxCount` entries of a list attribute from `index` on.
  virtual AXRead copyAttributeValues(const AXElement& element, std::string_view attribute, std::size_t index,
                                     std::size_t maxCount) = 0;
  // Sets the attribute `attribute` of `element` to `value`. An interface that cannot
  // write answers as for an attribute that cannot be set.
  virtual AXError setAttribute(const AXElement& element, std::string_view attribute, const AXValue& value) {
    (void)element, (void)attribute, (void)value;
    return AXError::attributeUnsupported;
  }
  // The deepest element of `application`'s tree whose frame holds `point`.
  virtual AXRead elementAtPosition(const AXElement& application, QPointF point) = 0;

  // An observer of the application with `pid`; nothing when the application cannot be
  // observed.
  virtual std::unique_ptr<AXObserver> createObserver(std::int32_t pid, AXNotificationHandler handler) = 0;
};

}  // namespace kd::platform
