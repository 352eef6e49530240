// The stand-in desktop's system version, read once from the version text it is given.
#pragma once

#include "platform/SystemVersion.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace kd::platform {

class SystemVersionStandIn final : public SystemVersion {
 public:
  // `productVersion` gives the version text ("26.1"; none: unknown) on first use.
  explicit SystemVersionStandIn(std::function<std::optional<std::string>()> productVersion)
      : productVersion_(std::move(productVersion)) {}

  int majorVersion() const override;

 private:
  std::function<std::optional<std::string>()> productVersion_;
  mutable std::once_flag read_;
  mutable int major_ = 0;
};

}  // namespace kd::platform
