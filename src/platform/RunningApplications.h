// The applications running on the desktop, the frontmost one, and their changes.
#pragma once

#include "json/EnumCases.h"
#include "platform/KnownApplications.h"
#include "platform/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kd::platform {

// The bundle identifier of the Dock's process.
inline constexpr std::string_view kDockBundleIdentifier = "com.apple.dock";

enum class ActivationPolicy { regular, accessory, prohibited };
inline constexpr EnumCase<ActivationPolicy> kActivationPolicyCases[] = {
    {ActivationPolicy::regular, "regular"},
    {ActivationPolicy::accessory, "accessory"},
    {ActivationPolicy::prohibited, "prohibited"},
};
constexpr std::span<const EnumCase<ActivationPolicy>> enumCases(ActivationPolicy) { return kActivationPolicyCases; }

struct RunningApplication {
  std::int32_t pid = 0;
  std::string bundleIdentifier;
  std::string bundlePath;  // empty when the application has no bundle
  std::string localizedName;
  ActivationPolicy activationPolicy = ActivationPolicy::regular;
  bool terminated = false;

  bool operator==(const RunningApplication&) const = default;
};

class RunningApplications {
 public:
  virtual ~RunningApplications() = default;

  // In launch order.
  virtual std::vector<RunningApplication> applications() const = 0;
  virtual std::optional<RunningApplication> frontmost() const = 0;
  // The pid of the first running application with `bundleIdentifier` (sameApplication),
  // without copying the list.
  virtual std::optional<std::int32_t> firstPid(std::string_view bundleIdentifier) const = 0;

  // `activated` gets the pid of each newly frontmost application; `changed` is called
  // when the list changes. Both on the subscribing thread.
  virtual Subscription onActivation(std::function<void(std::int32_t pid)> activated) = 0;
  virtual Subscription onListChange(std::function<void()> changed) = 0;
};

// The first running application with `bundleIdentifier` (sameApplication), if any.
inline std::optional<RunningApplication> firstApplication(const RunningApplications& apps,
                                                          std::string_view bundleIdentifier) {
  for (RunningApplication& app : apps.applications()) {
    if (sameApplication(app.bundleIdentifier, bundleIdentifier)) return std::move(app);
  }
  return std::nullopt;
}

}  // namespace kd::platform
