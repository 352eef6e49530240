// A scripted native-tile writer for the presenters' tests: every open and draw succeeds,
// and opens (with the pid) and closes are recorded in order.
#pragma once

#include "dock/native/NativeTileContext.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kd::dock::testing {

struct RecordingNativeTiles {
  // `now`: the media time of the test's clock.
  RecordingNativeTiles(const DockRendering& rendering, std::function<double()> now)
      : context{.rendering = rendering,
                .toolPath = "/opt/kaleidrop/bin/Ostrenel",
                .now = std::move(now),
                .surfaceVisible = [](double) { return true; },
                .open = [this](pid_t pid, const char*, bool&) -> KDNativeTile* {
                  calls.push_back("open " + std::to_string(pid));
                  handles.push_back(static_cast<int>(handles.size()) + 1);
                  return reinterpret_cast<KDNativeTile*>(&handles.back());
                },
                .draw = [](KDNativeTile*, const QImage&, unsigned, bool&) { return true; },
                .close = [this](KDNativeTile*) { calls.push_back("close"); }} {}
  RecordingNativeTiles(const RecordingNativeTiles&) = delete;
  RecordingNativeTiles& operator=(const RecordingNativeTiles&) = delete;

  std::size_t count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }

  std::vector<std::string> calls;
  std::deque<int> handles;
  NativeTileContext context;
};

}  // namespace kd::dock::testing
