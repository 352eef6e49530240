// Whether the Finder shows a copy in progress: its progress window holds a text that is
// one of the Finder's own localized progress messages with its placeholders filled in.
// The messages are read once, when the probe is made; afterwards the probe is immutable
// and copying() may run on any thread. copying() blocks on accessibility requests (each
// bounded by a short messaging time-out), so it belongs on a worker thread.
#pragma once

#include "platform/DesktopServices.h"

#include <QRegularExpression>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

namespace platform {
struct SystemPlaces;
}  // namespace platform

class FinderCopyProbe {
 public:
  // The Finder's bundle identifier, by which its process is found.
  static constexpr std::string_view kBundleIdentifier = "com.apple.finder";

  // Reads the Finder's progress messages from its bundle under the root of `places`;
  // messages that are missing or cannot be turned into a pattern are left out.
  FinderCopyProbe(const platform::DesktopServices& desktop, const platform::SystemPlaces& places);

  // Whether the Finder running as `pid` shows a copy; false when it does not run or
  // this program is not trusted.
  bool copying(std::optional<std::int32_t> pid) const;
  // Whether `text` is, as a whole, one of the messages with each placeholder filled.
  bool matches(const std::string& text) const;

 private:
  bool containsCopy(const platform::AXElement& element, int depth) const;

  platform::DesktopServices desktop_;
  std::vector<QRegularExpression> messages_;
};

}  // namespace kd
