// The store's start-up over the 60-app list of the app-list benchmark, from
// construction to the first selection, against reading the same list plainly in the
// same run. The last line gives the ratio.
#include "AppListFixture.h"
#include "FastestOfRuns.h"
#include "artwork/compositor/Renderers.h"
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTile.h"
#include "dock/native/NativeTileContext.h"
#include "dock/overlay/DockBadge.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/presenters/DockPresenters.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "json/JsonFile.h"
#include "live/ai/dock/AssistantTileParts.h"
#include "live/ai/dock/SensorClients.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/live/UsageDashboards.h"
#include "model/Model.h"
#include "model/core/ModelServices.h"
#include "model/core/ReadAppearanceFile.h"
#include "platform/AppLauncher.h"
#include "platform/MediaTime.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/StandInSystem.h"
#include "settings/AppIconRewards.h"
#include "settings/VelmoraIcon.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace kd {
namespace {

std::string folder;

class NoLauncher : public platform::AppLauncher {
 public:
  bool open(const std::string&) override { return false; }
};

void BM_LoadAppList(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<LocalApp> apps = readAppearanceFile<std::vector<LocalApp>>(folder + "/Metrigon/local-apps.json");
    benchmark::DoNotOptimize(apps.data());
  }
}

// What the store's services are made from, over the stand-in system, named as the
// program names its own.
struct StartupServices {
  StartupServices() : standIn(folder + "/system"), defaults(folder + "/defaults.json") {}

  platform::StandInSystem standIn;
  platform::System& system = standIn.system;
  UserDefaults defaults;
  // Overlay panels only, as without the cleanup tool: no native tile is ever opened.
  const DockRendering rendering{false, defaults};
  const NativeTileContext nativeTiles{.rendering = rendering,
                                      .toolPath = {},
                                      .now = platform::mediaTime,
                                      .surfaceVisible = [](double) { return true; },
                                      .open = KDNativeTileOpen,
                                      .draw = KDNativeTileDraw,
                                      .close = KDNativeTileClose};
  const Renderers renderers;
  dock::QtScreens screens;
  dock::DockBadgeAlignment badgeAlignment{defaults};
  dock::DockOverlayClock overlayClock{
      dock::OverlayServices{.desktop = system.desktop,
                            .clock = system.clock,
                            .screens = screens,
                            .badgeAlignment = badgeAlignment,
                            .makeWindow = dock::OverlayWindow::maker(system.compositing)}};
  const PresenterServices presenterServices{.system = system,
                                            .nativeTiles = nativeTiles,
                                            .rendering = rendering,
                                            .defaults = defaults,
                                            .renderers = renderers,
                                            .overlayClock = overlayClock};
  UsageDashboards dashboards;
  // No AI tile answers or draws a strip: the benchmark measures the store alone.
  const ProductOriginals productOriginals{[](Product) { return QImage(); }};
  SensorClients sensorClients{[] {}, [] {}};
  const AssistantTileParts assistantParts{
      .dashboards = dashboards, .originals = productOriginals, .sensor = sensorClients};
  AppIconRewards rewards{defaults};
  // The program's own icon stays as it is: the benchmark measures the store alone.
  struct : VelmoraIcon {
    void refreshDockAnimation() override {}
  } ownIcon;
  NoLauncher launcher;
  const std::string ownBundlePath;
  static constexpr double pauseScale = 1;
};

void BM_ModelStartup(benchmark::State& state) {
  StartupServices services;
  DockPresenters presenters(services.presenterServices, services.assistantParts);
  for (auto _ : state) {
    const Model model(modelServices(services, presenters, services.defaults, folder + "/Metrigon"));
    if (!model.selectedProfile()) state.SkipWithError("nothing selected");
  }
}

BENCHMARK(BM_LoadAppList)->Apply(runOncePerRepetition);
BENCHMARK(BM_ModelStartup)->Apply(runOncePerRepetition);

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  // The overlay clock's screens and windows are Qt's, as in the program.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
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
