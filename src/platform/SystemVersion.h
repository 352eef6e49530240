// The major version of the running system, from the named system value
// "kern.osproductversion" ("26.1" gives 26).
#pragma once

#include <optional>
#include <string_view>

namespace kd::platform {

class SystemVersion {
 public:
  virtual ~SystemVersion() = default;
  // 0 when unknown.
  virtual int majorVersion() const = 0;
};

// The leading whole number of a product version text; 0 for none, a missing text or an
// absurd number.
int majorVersionOf(std::optional<std::string_view> productVersion);

}  // namespace kd::platform
