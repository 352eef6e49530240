// One snapshot of Mail's state, read from its accessibility tree: a compose window in front,
// where its caret is, the session's key count, and whether Mail is checking for mail.
// Stateless; may run on any thread. Callers check accessibility trust first.
#pragma once

#include <cstdint>
#include <optional>

namespace kd {

namespace platform {
class Accessibility;
class InputState;
class RunningApplications;
struct SystemPlaces;
}  // namespace platform

// The bundle identifier of Mail.
inline constexpr const char* kMailBundleIdentifier = "com.apple.mail";

struct MailSample {
  bool open = false;  // Mail's focused window is a compose window
  // The selection's start in Mail's focused text element; only while open and Mail is active.
  std::optional<std::int64_t> caret;
  // The session's key-down count; only while open and Mail is active.
  std::optional<std::uint32_t> keys;
  bool fetching = false;  // the viewer shows "Checking for Mail"; only looked at while not open

  bool operator==(const MailSample&) const = default;

  struct Sources {
    platform::Accessibility& accessibility;
    const platform::RunningApplications& running;
    const platform::InputState& input;
    const platform::SystemPlaces& places;
  };
  // The empty sample when Mail does not run, or runs from anywhere but
  // "/System/Applications/Mail.app" under the system root.
  static MailSample read(const Sources& sources);
};

}  // namespace kd
