// The program's own Dock tile ticked at 30 Hz of real time with each reward style, as the
// tile runs while the Dock shows: the main thread's work per tick, and the whole
// process's CPU time (main thread and shader workers) as a share of one core. The goal:
// at most 8 % of one core for the slowest style (less than one Dock panel's finish) and
// 0.1 ms of main thread per tick. The last line gives the figures.
#include "platform/MediaTime.h"
#include "platform/StandInDesktop.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/StandInDockTile.h"
#include "settings/AppIconDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/dock/DockVelmoraIcon.h"
#include "shaders/render/ShaderEngine.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <thread>

namespace kd {
namespace {

constexpr int kTicksPerRun = 60;  // two seconds at 30 Hz

double cpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Figures {
  double coreShare = 0;    // process CPU time over real time
  double mainPerTick = 0;  // seconds of main thread per tick
};
std::map<std::string, Figures> figures;

void tickTile(benchmark::State& state, AppIconStyle style) {
  QTemporaryDir folder;
  UserDefaults defaults((folder.path() + "/defaults.json").toStdString());
  AppIconProgress progress;
  progress.unlocked.insert(std::string(rawValue(style)));
  defaults.set(kAppIconProgressKey, encodeProgress(progress));
  defaults.set(kAppIconStyleKey, std::string(rawValue(style)));
  AppIconRewards rewards(defaults);
  const platform::SystemClock clock;
  platform::StandInDesktop desktop(clock, [] { return std::nullopt; });
  platform::StandInDockTile tile;
  AppIconArtwork artwork;
  DockVelmoraIcon icon({.defaults = defaults,
                        .rewards = rewards,
                        .clock = clock,
                        .motion = desktop.motion(),
                        .tile = tile,
                        .surfaceVisible = [](double) { return true; },
                        .setWindowIcon = [](const QImage&) {},
                        .engine = ShaderEngine::shared(),
                        .artwork = artwork});
  icon.refreshDockAnimation();
  if (!icon.animation() || !icon.renderer(style)) {
    state.SkipWithError("no animated tile");
    return;
  }
  QTimer* timer = const_cast<QTimer*>(icon.animation());
  timer->stop();  // ticked by hand at the timer's pace below
  for (auto _ : state) {
    double mainSeconds = 0;
    const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wallStart = std::chrono::steady_clock::now();
    auto next = wallStart;
    for (int i = 0; i < kTicksPerRun; ++i) {
      next += std::chrono::microseconds(33333);
      const double threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
      mainSeconds += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
      std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const Figures run{(cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / wall, mainSeconds / kTicksPerRun};
    figures[std::string(rawValue(style))] = run;
    state.counters["core%"] = run.coreShare * 100;
    state.counters["main_ms"] = run.mainPerTick * 1000;
  }
  benchmark::DoNotOptimize(tile.redraws());
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  for (const kd::AppIconStyle style : kd::rewardStyles()) {
    benchmark::RegisterBenchmark(("own_icon/" + std::string(kd::rawValue(style))).c_str(), kd::tickTile, style)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (kd::figures.empty()) return 1;
  const auto slowest = std::max_element(kd::figures.begin(), kd::figures.end(), [](const auto& a, const auto& b) {
    return a.second.coreShare < b.second.coreShare;
  });
  std::printf("own icon: %.1f%% of one core at 30 Hz (%s), %.3f ms main thread per tick\n",
              slowest->second.coreShare * 100, slowest->first.c_str(), slowest->second.mainPerTick * 1000);
  return 0;
}
