/*
 * Parses the version text under a once flag, so threads that call first together share one result.
 */
#include "platform/SystemVersionStandIn.h"

namespace kd::platform {

int SystemVersionStandIn::majorVersion() const {
  std::call_once(read_, [this] {
    const std::optional<std::string> text = productVersion_();
    major_ = majorVersionOf(text ? std::optional<std::string_view>(*text) : std::nullopt);
  });
  return major_;
}

}  // namespace kd::platform
