/*
 * Takes the major version off the front of a version text, or gives 0.
 */
#include "platform/SystemVersion.h"

#include <charconv>

namespace kd::platform {

int majorVersionOf(std::optional<std::string_view> productVersion) {
  if (!productVersion) return 0;
  const std::string_view text = *productVersion;
  int major = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), major);
  if (error != std::errc() || end == text.data() || major <= 0 || major > 999) return 0;
  // The number must end the text or meet a dot: "26.1" gives 26, "26beta" gives 0.
  if (end != text.data() + text.size() && *end != '.') return 0;
  return major;
}

}  // namespace kd::platform
