/*
 * Searches the running applications for one whose identifier and installed bundle both match, and
 * answers with its pid, its path and a callback that reads the list again on each call, so that an
 * end after the search is noticed.
 */
#include "dock/native/NativeTileApp.h"

#include "dock/native/InstalledAppBundle.h"
#include "platform/KnownApplications.h"
#include "platform/RunningApplications.h"

namespace kd {

std::optional<NativeTileApp> findNativeTileApp(platform::RunningApplications& running,
                                               std::string_view bundleIdentifier, const InstalledAppBundle& bundle) {
  for (const platform::RunningApplication& candidate : running.applications()) {
    if (!platform::sameApplication(candidate.bundleIdentifier, bundleIdentifier) || candidate.terminated) continue;
    const std::optional<std::string> path =
        candidate.bundlePath.empty() ? std::nullopt : std::optional(candidate.bundlePath);
    if (!bundle.matches(path)) continue;
    const std::int32_t pid = candidate.pid;
    return NativeTileApp{pid, path, [&running, pid] {
                           for (const platform::RunningApplication& a : running.applications()) {
                             if (a.pid == pid) return a.terminated;
                           }
                           // A process that is no longer listed counts as ended, like one marked
                           // terminated.
                           return true;
                         }};
  }
  return std::nullopt;
}

}  // namespace kd
