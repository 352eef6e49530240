// Waits on a clock that moves only when the test moves it: hand `wait()` to code that
// takes a "run this after so many seconds" function, then advance().
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kd::testing {

struct ManualWaits {
  double now = 0;
  std::vector<std::pair<double, std::function<void()>>> due;

  std::function<void(double seconds, std::function<void()> run)> wait() {
    return [this](double seconds, std::function<void()> run) { due.emplace_back(now + seconds, std::move(run)); };
  }

  // Runs every wait that ends within `seconds`, in order of its end.
  void advance(double seconds) {
    const double until = now + seconds + 1e-9;
    for (;;) {
      const auto next = std::ranges::min_element(due, {}, [](const auto& wait) { return wait.first; });
      if (next == due.end() || next->first > until) break;
      now = next->first;
      const std::function<void()> run = std::move(next->second);
      due.erase(next);
      run();
    }
    now = until;
  }
};

}  // namespace kd::testing
