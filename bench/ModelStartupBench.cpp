// The store's start-up over the 60-app list of the app-list benchmark, from
// construction to the first selection, against reading the same list plainly in the
// same run. The last line gives the ratio.
#include "AppListFixture.h"
#include "json/JsonFile.h"
#include "live/ai/UsageDashboards.h"
#include "model/Model.h"
#include "model/ModelPresenters.h"
#include "platform/AppLauncher.h"
#include "platform/StandInSystem.h"
#include "platform/UserDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/VelmoraIcon.h"
#include "shaders/ReadAppearanceFile.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>

namespace kd {
namespace {

constexpr int kRepetitions = 5;

std::string folder;

class NoLauncher : public platform::AppLauncher {
 public:
  void open(const std::string&) override {}
};

void BM_LoadAppList(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<LocalApp> apps = readAppearanceFile<std::vector<LocalApp>>(folder + "/Metrigon/local-apps.json");
    benchmark::DoNotOptimize(apps.data());
  }
}

void BM_ModelStartup(benchmark::State& state) {
  platform::StandInSystem standIn(folder + "/system");
  UserDefaults defaults(folder + "/defaults.json");
  ModelPresenters presenters;
  AppIconRewards rewards;
  VelmoraIcon ownIcon;
  UsageDashboards dashboards;
  NoLauncher launcher;
  for (auto _ : state) {
    const Model model(ModelServices{.dataFolder = folder + "/Metrigon",
                                    .defaults = defaults,
                                    .system = standIn.system,
                                    .presenters = presenters,
                                    .rewards = rewards,
                                    .ownIcon = ownIcon,
                                    .dashboards = dashboards,
                                    .launcher = launcher});
    if (!model.selectedProfile()) state.SkipWithError("nothing selected");
  }
}

double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(BM_LoadAppList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ModelStartup)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

// Passes every run on to the console and keeps the fastest time of each benchmark.
class FastestReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "min") seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> seconds;
};

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  const QTemporaryDir temporary;
  kd::folder = temporary.path().toStdString();
  QDir().mkpath(temporary.filePath("Metrigon"));
  kd::writeJsonFile(kd::folder + "/Metrigon/local-apps.json", kd::benchAppList());
  kd::writeFileAtomically(kd::folder + "/Metrigon/live-icons.json", "[]");

  kd::FastestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("model start-up: %.2fx the plain load of the app list\n",
              reporter.seconds["BM_ModelStartup"] / reporter.seconds["BM_LoadAppList"]);
  return 0;
}
