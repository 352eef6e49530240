// One fast-mode tick of the switcher's opening probe: it finds the list among the
// stand-in Dock's children and searches ten owners' buttons, each from its remembered
// index, on a 30-button switcher. The probe ticks every 2 ms, so a tick must stay well
// under that (the goal is 100 µs, 5 % of the period) for ticks never to queue. Timed on
// the thread's CPU clock, for a figure per core on a shared machine.
#include "platform/DockSceneFixture.h"
#include "platform/StandInDesktop.h"
#include "switcher/OpeningProbe.h"
#include "switcher/SwitcherSceneFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace kd::switcher {
namespace {

constexpr int kButtons = 30;
constexpr int kOwners = 10;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string title(int i) { return "Application " + std::to_string(i); }

struct Scene {
  Scene() : desktop(clock) {
    platform::DesktopState state = platform::parseDesktopState(platform::testing::kDockScene);
    std::vector<testing::SceneButton> buttons;
    for (int i = 0; i < kButtons; ++i)
      buttons.push_back({title(i), i % 5 == 0 ? std::optional<std::string>("2") : std::nullopt});
    testing::showSwitcher(state, testing::switcherList(buttons));
    desktop.setState(state);
    search.dock = desktop.accessibility().applicationElement(100);
    search.fast = true;
    search.hitPoint = {720, 550};
    // Owners spread over the list, each remembering its place.
    for (int i = 0; i < kOwners; ++i) {
      const int index = 2 + 3 * i;
      search.targets.push_back({title(index), static_cast<std::size_t>(index)});
    }
  }

  platform::ManualClock clock;
  platform::StandInDesktop desktop;
  ProbeSearch search;
};

double tickSeconds = 0;
std::int64_t ticks = 0;

void BM_ProbeTick(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    const double start = threadSeconds();
    const auto found = probeTick(scene.desktop.accessibility(), scene.search);
    const double seconds = threadSeconds() - start;
    if (!found || found->buttons.size() != kOwners) state.SkipWithError("the probe missed a button");
    state.SetIterationTime(seconds);
    tickSeconds += seconds;
    ++ticks;
  }
}
BENCHMARK(BM_ProbeTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1);

class FailureReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so that the figure line is plain text.
  FailureReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) failed = failed || run.error_occurred;
  }
  bool failed = false;
};

}  // namespace
}  // namespace kd::switcher

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kd::switcher::FailureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed || kd::switcher::ticks == 0) {
    std::fputs("switcher: the benchmark failed\n", stderr);
    return 1;
  }
  std::printf("probe tick: %.0f us for %d owners on %d buttons\n",
              kd::switcher::tickSeconds / static_cast<double>(kd::switcher::ticks) * 1e6, kd::switcher::kOwners,
              kd::switcher::kButtons);
  return 0;
}
